// Improve layout: which anchors stay where they are, as those already
// mounted should, while the others move.
#pragma once

#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

// The anchors (0-based, in the list's order) checked to stay, `kept`
// checked at first; nullopt when cancelled.
std::optional<std::vector<int>> AskAnchorsToKeep(QWidget* parent, const QString& goal, const QStringList& anchors,
                                                 const std::vector<int>& kept);
