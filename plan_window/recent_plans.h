// The plans opened or saved last, newest first, for File > Open recent:
// kept in the user's settings (~/.config/axismap/axismap-plan.conf).
#pragma once

#include <QString>
#include <QStringList>

inline constexpr int RecentPlanCount = 8;

// `list` with `folder` first, once, and at most RecentPlanCount folders.
QStringList WithRecentPlan(const QStringList& list, const QString& folder);

QStringList RecentPlans();
void RememberRecentPlan(const QString& folder);
void ForgetRecentPlans();
