/*
 * Lays out two labels by hand on one line: the readout takes the width of its text from the left,
 * and the note gets what remains, at the right end. A new readout, a resize and a label's layout
 * request all lead to Arrange(), which works from the kept full text, since the label itself may
 * hold a shortened one.
 */
#include "plan_window/status_line.h"

#include <QEvent>
#include <QFontMetrics>

#include <algorithm>

namespace {

constexpr int Gap = 16;        // pixels between the readout and the note
constexpr int LeastNote = 80;  // narrower, a note says nothing: it waits for the readout to go

int Margins(const QLabel& label)
{
    const QMargins margins = label.contentsMargins();
    return margins.left() + margins.right();
}

// horizontalAdvance rounds; two pixels more, so that a text
// measured to fit is not cut short when drawn.
int TextWidth(const QLabel& label, const QString& text)
{
    return label.fontMetrics().horizontalAdvance(text) + Margins(label) + 2;
}

}  // namespace

TStatusLine::TStatusLine(QWidget* parent) : QWidget(parent), readout_(new QLabel(this)), note_(new TElidedLabel(this))
{
    readout_->setTextFormat(Qt::PlainText);
    note_->setTextFormat(Qt::PlainText);
}

void TStatusLine::SetReadout(const QString& text)
{
    readoutText_ = text;
    readout_->setToolTip(text);
    Arrange();
}

QSize TStatusLine::sizeHint() const
{
    const int readout = readoutText_.isEmpty() ? 0 : TextWidth(*readout_, readoutText_) + Gap;
    return {readout + note_->sizeHint().width(), std::max(readout_->sizeHint().height(), note_->sizeHint().height())};
}

// No least width, so a long readout or note cannot keep the window from being made narrower.
QSize TStatusLine::minimumSizeHint() const { return {0, sizeHint().height()}; }

void TStatusLine::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Arrange();
}

bool TStatusLine::event(QEvent* event)
{
    // The labels sit in no layout, so their request arrives here; updateGeometry() passes the
    // changed size hint on to the parent.
    if (event->type() == QEvent::LayoutRequest) {
        Arrange();
        updateGeometry();
    }
    return QWidget::event(event);
}

void TStatusLine::Arrange()
{
    const QRect area = contentsRect();
    const int readoutWidth = readoutText_.isEmpty() ? 0 : std::min(TextWidth(*readout_, readoutText_), area.width());
    const int textRoom = std::max(0, readoutWidth - Margins(*readout_));
    readout_->setText(readout_->fontMetrics().elidedText(readoutText_, Qt::ElideRight, textRoom));
    readout_->setGeometry(area.x(), area.y(), readoutWidth, area.height());
    const int room = area.width() - (readoutWidth > 0 ? readoutWidth + Gap : 0);
    const int noteWidth = room < LeastNote ? 0 : std::min(note_->sizeHint().width(), room);
    note_->setGeometry(area.x() + area.width() - noteWidth, area.y(), noteWidth, area.height());
}
