// A one-line label that keeps its whole text but, where that is wider than
// the label, draws it cut short in the middle with "…" and shows it whole
// as its tooltip: a status bar note with a long folder name stays readable
// at both ends.
#pragma once

#include <QLabel>

class TElidedLabel : public QLabel {
public:
    using QLabel::QLabel;

    // What is drawn: the text, or the text cut short.
    QString Shown() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};
