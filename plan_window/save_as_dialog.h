// Save as: the folder to put the plan in, offered as a new folder beside
// the plan's own, so that a variant is one Return away.
#pragma once

#include <QString>
#include <QWidget>

// The first of "NAME-2", "NAME-3" … beside `folder` that does not exist;
// a name that ends in a number after '-', '_' or a blank counts on from it
// as it is written ("hall-2": "hall-3", "hall 2": "hall 3").
QString NextVariantFolder(const QString& folder);

// The folder typed or chosen (absolute; a relative one lies beside
// `folder`), or empty when cancelled.
QString AskSaveAsFolder(QWidget* parent, const QString& folder);
