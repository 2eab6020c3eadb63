// axismap-plan's window: a room's layout edited where its maps are. Three
// linked views (from above at z, from the front at y, from the side at x),
// the anchors' table, the live figures with a baseline to compare with,
// suggestions where to put anchors, undo and redo of every edit, and the
// files: Save, Save as, Write results, New plan.
#pragma once

#include "core/file_beside.h"
#include "plan/baseline.h"
#include "plan/where_to_add.h"
#include "plan_window/background_work.h"
#include "plan_window/figures_panel.h"
#include "plan_window/new_plan_dialog.h"
#include "plan_window/plan_document.h"
#include "plan_window/room_view.h"
#include "plan_window/status_line.h"
#include "render/plan_scene.h"
#include "widgets/elided_label.h"
#include "widgets/viewer_instance.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QMenu>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QUndoStack>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class TAnchorTableModel;

// The actions of the menus, by what they do.
enum class TPlanAction {
    NewPlan, Open, Save, SaveAs, WriteResults, ViewResults, ExportPicture, Quit,
    Undo, Redo, AddAnchor, DuplicateAnchor, DeleteAnchor, CopyAnchors, PasteAnchors, CopyFigures,
    FitViews, DifferenceMap,
    KeepBaseline, BaselineFromPlan, ClearBaseline, WhereToAdd, AddBest, Improve, Weakest, CancelWork, Room,
    KeysHelp, About,
};
inline constexpr int PlanActionCount = int(TPlanAction::About) + 1;

class TPlanWindow : public QMainWindow {
public:
    // Opens the plan of `folder` (absolute), or says why it cannot.
    explicit TPlanWindow(const QString& folder);
    ~TPlanWindow() override;

    // Opens the plan of `folder`, once unsaved changes are saved or let go;
    // a folder that does not open is refused first, with why, and nothing
    // asked. False when it stays on the plan it had.
    bool OpenFolder(const QString& folder);
    const TPlanDocument* Document() const { return document_.get(); }
    // Why the last folder asked for did not open, or "".
    const QString& OpenProblem() const { return openProblem_; }

    // The edits the table and the views make, each one step of the undo
    // stack; false (and why in the status bar) when refused.
    bool MoveAnchor(int anchor, const TPoint3& grid);
    bool EditCell(int anchor, int column, const QString& text);
    bool AddAnchor();  // at the crosshair
    bool DuplicateAnchor(int anchor);
    bool DeleteAnchor(int anchor);
    void CopyAnchors();
    // The anchors of a list in metres on the clipboard (AnchorsOfListText),
    // appended as one step; false (and why) when refused.
    bool PasteAnchors();
    // The figures as the panel shows them, for a report (FiguresListText).
    void CopyFigures();
    bool Save();
    // Saves the plan in `folder` (made if missing) and goes on there; a
    // plan already there is replaced only when asked to.
    bool SaveAs(const QString& folder);
    void KeepBaseline();
    // The layout of the plan in `folder` as the baseline, over this plan's
    // room, whose size and step it must share; false (and why) when not.
    bool BaselineFrom(const QString& folder);
    void ClearBaseline();
    void ShowWhereToAdd(bool shown);
    void AddBestAnchor();
    // Moves the anchors but those `kept` (0-based), as `improve --keep`.
    void ImproveLayout(const std::vector<int>& kept = {});
    // Asks which anchors to keep where they are, then improves.
    void ChooseAndImprove();
    void FindWeakestAnchor();
    void WriteResults();
    // The results in axismap-view at the axis and the slice from above on
    // view, written first where they are not this plan's as saved.
    void ViewResults();
    void NewPlan();
    // The room's region, mounts and goal, one undoable step.
    bool ChangeRoom(const TRoomSettings& settings);
    // Cancels the work running, or else stops working out where to add.
    void CancelWork();
    bool WorkRunning() const { return work_.Busy(); }
    // Waits for the running work (and the overlay's) with the events
    // processed, as a person would wait.
    void WaitForWork();

    void SetLook(const TPlanLook& look);
    const TPlanLook& Look() const { return look_; }
    void SetSlices(const std::array<int, 3>& slices);
    const std::array<int, 3>& Slices() const { return slices_; }
    void Select(int anchor);
    int Selected() const { return selected_; }

    // What the views are drawn from now.
    TPlanShown Shown() const;
    const TBaseline* Baseline() const { return baseline_.get(); }
    const TWhereToAdd* Overlay() const { return overlay_ ? &*overlay_ : nullptr; }
    int Weakest() const { return weakest_; }

    // What a person is asked; tests answer instead.
    enum class TUnsavedAnswer { Save, Discard, Cancel };
    std::function<TUnsavedAnswer()> AskUnsaved;
    // Given the folder the dialog would offer (empty: none).
    std::function<std::optional<TNewPlanAnswer>(const QString& offered)> AskNewPlan;
    std::function<QString()> AskFolder;
    std::function<QString()> AskSaveFolder;
    std::function<QString()> AskBaselineFolder;
    // Given a folder that holds another plan's files: true to replace them.
    std::function<bool(const QString& folder)> AskReplacePlan;
    std::function<QString()> AskPictureFile;
    std::function<std::optional<TRoomSettings>()> AskRoom;
    // Given the anchors kept last time: those to keep now, or nullopt.
    std::function<std::optional<std::vector<int>>(const std::vector<int>& kept)> AskKept;
    // Given the plan's files another program changed: true to save over
    // them.
    std::function<bool(const QStringList& files)> AskWriteOver;
    TStartDetached StartDetached = StartDetachedProcess;
    // Help > Keys and mouse, About: shows a title and its rich text.
    std::function<void(const QString& title, const QString& text)> ShowHelp;

    // The parts tests look at.
    QAction* Action(TPlanAction action) const { return actions_[std::size_t(action)]; }
    // File > Open recent, filled as it is shown.
    QMenu* RecentMenu() const { return recentMenu_; }
    // Without a plan open: the recent plans to open, as buttons.
    QWidget* StartRecent() const { return startRecent_; }
    TRoomView* View(TViewSide side) const { return views_[std::size_t(side)]; }
    QTableView* AnchorTable() const { return table_; }
    TFiguresPanel* Figures() const { return figures_; }
    TScaleBar* ScaleBar() const { return scaleBar_; }
    QUndoStack* UndoStack() const { return undo_; }
    QLabel* ReadoutLabel() const { return statusLine_->Readout(); }
    TElidedLabel* NoteLabel() const { return note_; }
    QProgressBar* Progress() const { return progress_; }
    QPushButton* CancelButton() const { return cancel_; }
    QComboBox* RowBox() const { return rowBox_; }
    QComboBox* ScaleBox() const { return scaleBox_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    // A folder dropped from a file manager opens as Open folder does.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildMenus();
    void FillRecentMenu();
    void BuildHelpMenu();
    // Every key of the menus with what it does, and what the mouse does in
    // the views, as rich text.
    QString KeysAndMouseText() const;
    void Help(const QString& title, const QString& text);
    QWidget* BuildPlanPage();
    QWidget* BuildStartPage();
    void FillStartRecent();
    QWidget* BuildSidePanel();
    void ChainFocus();
    void BuildStatusBar();
    void ShareSpace(QSize size);
    QAction* MakeAction(TPlanAction which, const QString& text, const QKeySequence& keys,
                        std::function<void()> handler);

    // After any change of the layout, the look or the slices.
    void Refresh();
    void RefreshViews();
    void RefreshTitle();
    void RefreshActions();
    void LayoutChanged(bool valuesChanged);
    void RoomChanged();
    void ClearNote();
    void ShowSelectedRow();
    void ShowNote(const QString& text, const QString& style);
    void Note(const QString& text);
    // The answer of work that ran a while: it stays until the next note, so
    // a user who looked away still finds it.
    void Answer(const QString& text);
    void Refuse(const QString& why);

    bool AskToLetGo();  // false: keep the plan (cancelled, or saving failed)
    // `inPasses`: work that starts over (Improve), its passes counted from
    // the first.
    void StartWork(const QString& what, TBackgroundWork::TWork work, bool inPasses = false);
    // Work from the layout as it is now (its room and input).
    using TLayoutWork = std::function<std::function<void()>(const TRoom&, const TInput&, const TProgress&)>;
    void WorkOnLayout(const QString& what, TLayoutWork work, bool inPasses = false);
    void WorkEnded();
    void StartOverlay();

    // Drags and the crosshair from the views.
    void ConnectView(TRoomView* view);
    void Drag(int anchor, TViewSide side, QPointF metres, bool onMounts);
    void EndDrag(int anchor, bool cancelled);
    void MoveCrosshair(TViewSide side, QPointF metres);
    void StepCrosshair(TViewSide side, int across, int up);
    void Hover(TViewSide side, std::optional<QPointF> metres);
    void RefreshReadout();
    void StepSlice(TViewSide side, int by);

    // The plan's files as another program leaves them: shown at once
    // where nothing would be lost, said otherwise.
    // `again`: the plan of the folder open, read again (where its room
    // keeps its size and step, it is seen as it was).
    // `asked`: the unsaved changes were let go already.
    bool OpenPlan(const QString& folder, bool again, bool asked = false);
    void ShowOpenProblem(const QString& folder, const QString& why);
    // How the plan was seen before it was read again.
    struct TSeen {
        TPlanLook Look;
        int GoalRow;
        std::array<int, 3> Slices;
        std::unique_ptr<TBaseline> Baseline;
    };
    void SeeAsBefore(TSeen seen);
    void NoteSlipsInTheFiles();
    void WatchFolder();
    void FilesChangedOnDisk();
    bool WriteOverChanges();
    bool ReplacePlanIn(const QString& folder);
    bool ResultsCurrent() const;
    void OpenResultsInViewer();
    void Saved(const QString& note);

    std::unique_ptr<TPlanDocument> document_;
    QString openProblem_;
    QString unopenedFolder_;  // asked to open, no plan open: New plan's folder
    bool refreshingTable_ = false;
    std::array<QPushButton*, 3> anchorButtons_ = {};  // Add, Duplicate, Delete
    QPushButton*& AnchorButton(TPlanAction a) { return anchorButtons_[std::size_t(int(a) - int(TPlanAction::AddAnchor))]; }
    TPlanLook look_;
    std::array<int, 3> slices_ = {};
    int selected_ = -1;
    int weakest_ = -1;
    // Weakest anchor's answer for each anchor: the goal without it.
    QStringList without_;
    QString withoutTip_;
    // The anchors Improve kept last, offered again: by name and place, so
    // that the choice follows them when others are added or deleted.
    std::vector<TNamedAnchor> kept_;
    std::unique_ptr<TBaseline> baseline_;
    std::optional<TWhereToAdd> overlay_;
    bool overlayWanted_ = false;
    std::vector<TCandidate> candidates_;  // the room's, for Shift while dragging
    // The drag under way: the anchor's place before it, and the view's
    // depth coordinate, which the drag keeps.
    int dragAnchor_ = -1;
    TPoint3 dragFrom_ = {};

    QStackedWidget* pages_ = nullptr;
    std::array<QSplitter*, 3> splitters_ = {};  // views and panel, above and low, front and side
    QLabel* startText_ = nullptr;
    QWidget* startRecent_ = nullptr;
    std::array<TRoomView*, 3> views_ = {};
    QTableView* table_ = nullptr;
    TAnchorTableModel* model_ = nullptr;
    TFiguresPanel* figures_ = nullptr;
    TScaleBar* scaleBar_ = nullptr;
    QComboBox* rowBox_ = nullptr;
    QComboBox* scaleBox_ = nullptr;
    QCheckBox* differenceBox_ = nullptr;
    TStatusLine* statusLine_ = nullptr;
    struct THovered {
        TViewSide Side;
        QPointF Metres;
    };
    std::optional<THovered> hovered_;  // the cursor over a view
    TElidedLabel* note_ = nullptr;  // the status line's
    bool answerStands_ = false;  // the note is an answer (Answer) no edit has followed
    bool noteOfSaved_ = false;   // the note says the plan was saved: the next edit ends it
    bool overlayProgressShown_ = false;  // the note is Where to add's progress
    QProgressBar* progress_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QUndoStack* undo_ = nullptr;
    std::array<QAction*, std::size_t(PlanActionCount)> actions_ = {};
    QMenu* recentMenu_ = nullptr;
    QTimer overlayTimer_;
    QTimer noteTimer_;
    QFileSystemWatcher folderWatcher_;
    QTimer diskTimer_;         // lets a burst of changes settle
    QTimer folderBackTimer_;   // looks for another folder, or none, under the plan's folder's name
    std::optional<std::pair<dev_t, ino_t>> watchedFolder_;  // the folder the watch is on
    std::optional<TPlanDocument::TDiskState> diskNoted_;  // the files when their change was last said
    QByteArray resultsOf_;  // the Input.txt (its stamp) of the results Write results made last
    bool viewAfterWrite_ = false;
    // Last, so that it goes first: its thread ends before what it may call.
    TBackgroundWork overlayWork_;
    TBackgroundWork work_;
};

// The window on `folder` until it is closed: axismap-plan's exit status.
int RunPlanWindow(const QString& folder);
