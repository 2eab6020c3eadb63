/*
 * Keeps recent plan folders in QSettings: remembering one reads the stored list, puts the folder
 * in front and writes it back; no list is held between calls.
 */
#include "plan_window/recent_plans.h"

#include <QDir>
#include <QSettings>

namespace {

const char* const RecentKey = "recentPlans";

QSettings Settings() { return QSettings(QStringLiteral("axismap"), QStringLiteral("axismap-plan")); }

}  // namespace

QStringList WithRecentPlan(const QStringList& list, const QString& folder)
{
    const QString cleaned = QDir::cleanPath(folder);
    QStringList recent{cleaned};
    // Paths are compared cleaned: with "/a/" stored, adding "/a" leaves one entry, "/a". A new
    // folder pushes the last one off a full list.
    for (const QString& other : list)
        if (recent.size() < RecentPlanCount && !other.isEmpty() && QDir::cleanPath(other) != cleaned)
            recent << QDir::cleanPath(other);
    return recent;
}

QStringList RecentPlans()
{
    QStringList recent = Settings().value(RecentKey).toStringList();
    recent.removeAll(QString());
    return recent.mid(0, RecentPlanCount);
}

void RememberRecentPlan(const QString& folder)
{
    Settings().setValue(RecentKey, WithRecentPlan(RecentPlans(), folder));
}

void ForgetRecentPlans() { Settings().remove(RecentKey); }
