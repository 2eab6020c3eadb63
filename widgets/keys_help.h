// Help > Keys and mouse and Help > About, alike in every window that has
// menus: the keys are read from the menus' actions themselves, so that the
// help cannot miss one or name one the window does not have.
#pragma once

#include <QMenuBar>
#include <QString>
#include <QWidget>

#include <utility>
#include <vector>

// Keys and gestures that are no menu's: a heading and its rows (what is
// pressed or done, what it does).
struct TKeysSection {
    QString Title;
    std::vector<std::pair<QString, QString>> Rows;
};

// Every menu's keys with what their actions do, then `more`, as rich text.
QString KeysHelpText(const QMenuBar& menus, const std::vector<TKeysSection>& more);

// The program's version, what it does (`what`, rich text) and its manual.
QString AboutText(const QString& program, const QString& what);

// A box with `text` (rich text) and Close.
void ShowHelpBox(QWidget* parent, const QString& title, const QString& text);
