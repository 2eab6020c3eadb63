// axismap-view's window: one slice of a folder of results at a time, large,
// with its colour scale, the value under the cursor, the reference points on
// it, the profile through a clicked cell, and every slice a key press away.
// It reloads by itself when a run rewrites the files.
#pragma once

#include "app/command_line.h"
#include "core/file_beside.h"
#include "viewer/folder_stamps.h"
#include "viewer/profile_chart.h"
#include "viewer/slice_view.h"
#include "render/slice_picture.h"
#include "render/result_folder.h"
#include "widgets/viewer_instance.h"

#include <QComboBox>
#include <QScrollArea>
#include <QSplitter>
#include <QFileSystemWatcher>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>
#include <vector>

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

    // Whether this window answers for its folder: the first viewer on a
    // folder does, and shows what a later one or the window's double click
    // asks for.
    bool HoldsFolder() const { return instance_.Holds(); }
    // Shows what a viewer command line asks for (axis, slice, zoom) and
    // comes to the front, the folder read again; what it shows then ("XY
    // 8"), or nullopt when the line asks for another folder or is no valid
    // command line.
    std::optional<QString> FollowRequest(const std::vector<std::string>& arguments);

    void SetRow(int row);
    void SetSlice(int k);
    // A zoom the user chose: kept from then on, instead of the one that
    // fits the slice to its room.
    void SetZoom(int zoom);
    TSliceChoice Choice() const { return choice_; }
    const TResultFolder& Folder() const { return folder_; }

    // Writes the view with its colour scale and labels as PNG; throws when
    // the file cannot be written.
    void SaveImage(const QString& fileName) const;

    // The parts tests look at.
    TSliceWidget* View() const { return view_; }
    TColourBarWidget* ColourBar() const { return bar_; }
    TProfileChart* Profile() const { return profile_; }
    QSlider* Slider() const { return slider_; }
    QSpinBox* SliceBox() const { return sliceBox_; }
    QLabel* Message() const { return message_; }
    QListWidget* PointList() const { return points_; }
    bool ShowsResults() const;
    // Help > Keys and mouse, About: shows a title and its rich text; tests
    // take it instead of a box.
    std::function<void(const QString& title, const QString& text)> ShowHelp;
    // File > Save image: the name chosen for the image suggested (empty: none);
    // tests answer instead of the dialog.
    std::function<QString(const QString& suggested)> AskImageName;

protected:
    void showEvent(QShowEvent* event) override;
    // A new application font: the slice's texts follow it.
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // A folder dropped from a file manager opens as Open folder does.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void FitScreen();
    void Arrange();
    void FitSide();
    void FitScrollWidth();
    int PointsWidth() const;
    QSize MapRoom() const;
    int FittingZoom() const;
    int SliceHeight() const;
    void ShareHeight();
    void BuildMenus();
    void BuildProfileMenu();
    QWidget* BuildView();
    QWidget* BuildMapPane(QWidget* parent);
    void BuildShortcuts();
    void Help(const QString& title, const QString& text);
    // Shows a folder read; `reloadNews` says what changed when it replaces
    // the same folder's results on view.
    void Apply(TResultFolder folder, const QString& reloadNews = {});
    void Watch();
    void ShowChoice();
    void ShowPoints();
    void ShowCell(std::optional<QPoint> cell);
    void ShowProfileAt(QPoint cell);
    void ShowProfileByKey(QPoint cell);
    QPoint KeyProfileCell() const;
    void ReadProfileCell();
    void MoveProfileCell(int di, int dj);
    void StepSlice(int by);
    void AskToOpen();
    void AskToSave();

    TResultFolder folder_;
    TFolderStamps stamps_;  // taken before folder_ was read
    TSliceChoice choice_;
    std::optional<int> wantedSlice_;  // from the command line, until a grid is read
    std::optional<QPoint> profileCell_;
    QStackedWidget* pages_;
    QSplitter* split_;
    QSplitter* top_;  // the slice and the list of points
    QFrame* mapPane_;
    QScrollArea* scroll_;
    QLabel* message_;
    TSliceWidget* view_;
    TColourBarWidget* bar_;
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
    QTimer folderBack_;  // looks for another folder, or none, under the folder's name
    std::optional<std::pair<dev_t, ino_t>> watched_;  // the folder the watch is on
    TViewerInstance instance_;
    bool sizesDragged_ = false;  // by the user, who then keeps the share
    bool sideDragged_ = false;   // likewise the list's width
    bool zoomChosen_ = false;    // by the user, on the command line or since
    // The status bar reads the profile's cell, moved by key, until the
    // pointer moves over the slice.
    bool readsProfileCell_ = false;
};

// The Save image dialog's filter: the picture formats SaveImage can write.
QString SaveImageFilter();

// The viewer's window on `folder` until it is closed, its exit status; or 0
// at once when the viewer already open on the folder shows what `line`
// asks for instead.
int RunViewerWindow(const QString& folder, const TViewerCommandLine& line);
