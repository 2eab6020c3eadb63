// The program's only window: a start button and the picture of the maps.
#pragma once

#include "app/run_report.h"
#include "core/work_state.h"
#include "output/map_picture.h"
#include "render/qimage_surface.h"
#include "widgets/viewer_instance.h"

#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

// Image1: shows nothing until a run has drawn, then its picture. Its
// tooltip reads the pixel under the cursor; a double click on a tile asks
// for that tile's slice in the viewer.
class TPictureControl : public QWidget {
public:
    // `state` is what runs draw from; it must outlive the control.
    TPictureControl(QWidget* parent, const TWorkState& state);
    TQImageSurface& Picture() { return picture_; }
    const TQImageSurface& Picture() const { return picture_; }
    // Where runs draw: the picture, through the record of what it shows.
    TMapRecorder& Record() { return record_; }
    const TMapRecorder& Record() const { return record_; }

    std::function<void(const TDrawnPixel& tile)> TileDoubleClicked;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    TQImageSurface picture_;
    TMapRecorder record_;
};

// The viewer program: beside the running program, else on PATH; empty when
// there is none.
QString ViewerProgram();
// The viewer's arguments for one tile of the picture in `folder`.
QStringList ViewerArguments(const QString& folder, const TDrawnPixel& tile);

class TForm1 : public QWidget {
public:
    static constexpr QSize OuterSize{1227, 680};

    // Runs work on `state`, which must outlive the window.
    explicit TForm1(TWorkState& state);

    // One run; the caption of START shows its state. An error goes on to
    // the caller.
    void STARTClick();

    // Shows the tile in the viewer open on the working folder, or else
    // starts one, a process of its own. Throws when the viewer cannot be
    // started.
    void OpenViewer(const TDrawnPixel& tile);
    // How a program is started, detached from this one; tests replace it.
    TStartDetached StartDetached;

    QPushButton* START;
    TPictureControl* Image1;

protected:
    bool event(QEvent* event) override;

private:
    void FitOuterSize();
    void ShowRunOnStart(const TRunReport* report);
    TWorkState& state_;
    bool outerSizeFitted_ = false;
};
