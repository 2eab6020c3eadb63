// The status bar's line: the readout of what lies under the pointer first,
// as wide as its text, and the note at the right end in what is left, cut
// short in the middle (whole in its tooltip). The readout is there only
// while the pointer is over a view or the keys have just moved the
// crosshair, and then it is what is being read, so a long note never
// takes its room.
#pragma once

#include "widgets/elided_label.h"

#include <QLabel>
#include <QString>
#include <QWidget>

class TStatusLine : public QWidget {
public:
    explicit TStatusLine(QWidget* parent = nullptr);

    QLabel* Readout() const { return readout_; }
    TElidedLabel* Note() const { return note_; }
    // The readout's whole text (its tooltip); it is cut short at its end
    // only where the line is narrower than it.
    void SetReadout(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A label's new text asks for its place to be worked out anew.
    bool event(QEvent* event) override;

private:
    void Arrange();

    QLabel* readout_;
    TElidedLabel* note_;
    QString readoutText_;
};
