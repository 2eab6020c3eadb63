// axismap-view's window: one slice of a folder of results at a time, large,
// with its colour scale, the value under the cursor, the reference points on
// it, the profile through a clicked cell, and every slice a key press away.
// It reloads by itself when a run rewrites the files.
#pragma once

#include "app/command_line.h"
#include "viewer/profile_chart.h"
#include "render/slice_picture.h"
#include "render/result_folder.h"

#include <QComboBox>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>

#include <functional>
#include <optional>

// The slice as a picture that tells which cell is under the cursor.
class TSliceWidget : public QWidget {
public:
    explicit TSliceWidget(QWidget* parent);
    void Show(const TResultFolder& folder, const TSliceChoice& choice, std::optional<QPoint> marked);
    const TSliceLayout& Layout() const { return layout_; }
    const QImage& Picture() const { return picture_; }

    std::function<void(std::optional<QPoint> cell)> CellHovered;
    std::function<void(QPoint cell)> CellClicked;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::optional<QPoint> CellUnder(QPoint point) const;
    TSliceLayout layout_;
    QImage picture_;
    int gridSize_ = 0;
};

struct TViewerStart {
    std::optional<int> Row, Slice, Zoom;
};

class TViewerWindow : public QMainWindow {
public:
    TViewerWindow(const QString& folder, const TViewerStart& start = {});

    // Reads `path` and shows it from its first slice on.
    void OpenFolder(const QString& path);
    // Reads the folder again and keeps axis, slice and zoom.
    void Reload();

    void SetRow(int row);
    void SetSlice(int k);
    void SetZoom(int zoom);
    TSliceChoice Choice() const { return choice_; }
    const TResultFolder& Folder() const { return folder_; }

    // Writes the view with its colour scale and labels as PNG; throws when
    // the file cannot be written.
    void SaveImage(const QString& fileName) const;

    // The parts tests look at.
    TSliceWidget* View() const { return view_; }
    TProfileChart* Profile() const { return profile_; }
    QSlider* Slider() const { return slider_; }
    QSpinBox* SliceBox() const { return sliceBox_; }
    QLabel* Message() const { return message_; }
    QListWidget* PointList() const { return points_; }
    bool ShowsResults() const;

private:
    void BuildMenus();
    QWidget* BuildView();
    void BuildShortcuts();
    // Shows a folder read; `reloaded` when it replaces the same folder's
    // results on view.
    void Apply(TResultFolder folder, bool reloaded);
    void Watch();
    void ShowChoice();
    void ShowPoints();
    void ShowCell(std::optional<QPoint> cell);
    void StepSlice(int by);
    void AskToOpen();
    void AskToSave();

    TResultFolder folder_;
    TSliceChoice choice_;
    std::optional<int> wantedSlice_;  // from the command line, until a grid is read
    std::optional<QPoint> profileCell_;
    QStackedWidget* pages_;
    QLabel* message_;
    TSliceWidget* view_;
    TProfileChart* profile_;
    QComboBox* axis_;
    QSlider* slider_;
    QSpinBox* sliceBox_;
    QLabel* zoomLabel_;
    QListWidget* points_;
    QLabel* notes_;
    QList<QAction*> axisActions_;
    QFileSystemWatcher watcher_;
    QTimer settle_;
};

