// The plan as one picture, without a window: a title, the three views as
// the window shows them, the colour bar and the figures. What
// `axismap-plan FOLDER --export FILE` writes, and the window's Export.
#pragma once

#include "render/plan_scene.h"

#include <QImage>
#include <QString>

// Needs a QGuiApplication (fonts).
QImage PlanPicture(const TPlanShown& shown, const TRowFigures& figures, const TRowFigures* baseline,
                   const QString& title);
