// The program's only window: a start button and the picture of the maps.
#pragma once

#include "core/work_state.h"
#include "ui/qimage_surface.h"

#include <QPushButton>
#include <QWidget>

// Image1: shows nothing until a run has drawn, then its picture.
class TPictureControl : public QWidget {
public:
    explicit TPictureControl(QWidget* parent);
    TQImageSurface& Picture() { return picture_; }
    const TQImageSurface& Picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TQImageSurface picture_;
};

class TForm1 : public QWidget {
public:
    static constexpr QSize OuterSize{1227, 680};

    // Runs work on `state`, which must outlive the window.
    explicit TForm1(TWorkState& state);

    // One run; the caption of START shows its state. An error goes on to
    // the caller.
    void STARTClick();

    QPushButton* START;
    TPictureControl* Image1;

protected:
    bool event(QEvent* event) override;

private:
    void FitOuterSize();
    TWorkState& state_;
    bool outerSizeFitted_ = false;
};
