/*
 * Builds a form from a room and turns its fields back into settings. The constructor fills the
 * fields from the room; Settings() starts from the room's own settings, reads the fields in form
 * order and stops at the first that holds no number, with the reason in the problem label. Once
 * all numbers are read, RoomProblem checks the settings as a whole. OK runs this same read through
 * accept(), so a refusal keeps the dialog open, and AskRoomSettings reads the fields once more
 * after OK.
 */
#include "plan_window/room_dialog.h"

#include "core/number_syntax.h"
#include "output/map_rows.h"
#include "plan/layout_editor.h"
#include "plan_window/plan_window_text.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

QString Metres(double metres) { return QString::fromStdString(MetresText(metres)); }

QLineEdit* LengthField(double metres, QWidget* parent)
{
    auto* field = new QLineEdit(Metres(metres), parent);
    field->setMaximumWidth(80);
    return field;
}

// A number typed, or nullopt.
std::optional<double> NumberOf(const QLineEdit* field)
{
    return MetresOfText(field->text().toStdString());
}

// Why a field that holds no number is refused, showing what to type where
// a decimal comma stands for the point.
QString NumberRefusal(const QString& why, const QLineEdit* field)
{
    // The rewritten text is parsed again, so the hint appears only when what it shows would itself
    // be taken: "2,5" rewritten to "2.5" ends the message with "as 2.5", while a word gets the
    // plain reason.
    const std::optional<std::string> points = WithDecimalPoints(field->text().trimmed().toStdString());
    if (points && MetresOfText(*points))
        return why + QStringLiteral(" with a decimal point, as ") + QString::fromStdString(*points);
    return why;
}

// A key is set where it was, or where the value is not what the room has
// now without it: Room.toml keeps only what was asked for.
template <class T>
void SetKey(std::optional<T>& key, const T& value, const T& now)
{
    // With the key unset and 0.5 both in the field and in the room, the key stays unset; 0.75 sets
    // it. A key already set is overwritten even with an equal value, so it never goes back to
    // unset here.
    if (key || !(value == now))
        key = value;
}

// The checkboxes and the `on` arrays of the constructor and Settings() go by position in this
// array, and SurfaceBox() by the enum's value, so all of them must keep one order.
constexpr std::array<TSurface, 4> Surfaces = {TSurface::Walls, TSurface::Ceiling, TSurface::Floor, TSurface::Inside};
// The order of the measure box's rows: Settings() turns the box's index back into a measure
// through this array.
constexpr std::array<TMeasure, 4> Measures = {TMeasure::Worst, TMeasure::P95, TMeasure::Median, TMeasure::Share};

}  // namespace

// Keeps its own copy of the room, so Settings() compares the fields with the values they were
// filled from.
TRoomDialog::TRoomDialog(const TRoom& room, QWidget* parent) : QDialog(parent), room_(room)
{
    setWindowTitle(QStringLiteral("Room"));
    // The fields scroll where the screen is too low for them (a scaled
    // one), so that OK and Cancel stay in reach.
    auto* outer = new QVBoxLayout(this);
    // Made without a parent: scroll->setWidget(page) takes ownership of it below.
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QString("A room of %1 at %2 m per grid unit.")
                                     .arg(QString::fromStdString(SizeText(room.Size)), Metres(room.Step)),
                                 this));

    auto* region = new QGroupBox(QStringLiteral("Region: where positions are wanted (m)"), this);
    auto* regionForm = new QFormLayout(region);
    const std::array<TPoint3, 2> corners = {room.RegionMin, room.RegionMax};
    for (int corner = 0; corner < 2; ++corner) {
        auto* row = new QHBoxLayout;
        for (int axis = 0; axis < 3; ++axis) {
            region_[std::size_t(corner)][std::size_t(axis)] =
                LengthField(corners[std::size_t(corner)][std::size_t(axis)], region);
            // Six fields under one box's title: a screen reader tells them
            // apart by these.
            region_[std::size_t(corner)][std::size_t(axis)]->setAccessibleName(
                QString("Region %1 %2 (m)").arg(corner == 0 ? "from" : "to").arg(QChar("xyz"[axis])));
            row->addWidget(new QLabel(QString("xyz"[axis]), region));
            row->addWidget(region_[std::size_t(corner)][std::size_t(axis)]);
        }
        regionForm->addRow(corner == 0 ? QStringLiteral("From:") : QStringLiteral("To:"), row);
    }
    layout->addWidget(region);

    auto* mounts = new QGroupBox(QStringLiteral("Mounts: where anchors may go"), this);
    auto* mountsForm = new QFormLayout(mounts);
    auto* surfaces = new QHBoxLayout;
    const bool on[] = {room.Mounts.Walls, room.Mounts.Ceiling, room.Mounts.Floor, room.Mounts.Inside};
    for (std::size_t s = 0; s < Surfaces.size(); ++s) {
        surfaces_[s] = new QCheckBox(SurfaceWord(Surfaces[s]), mounts);
        surfaces_[s]->setChecked(on[s]);
        surfaces->addWidget(surfaces_[s]);
    }
    mountsForm->addRow(QStringLiteral("Surfaces:"), surfaces);
    auto* height = new QHBoxLayout;
    height_ = {LengthField(room.Mounts.HeightMin, mounts), LengthField(room.Mounts.HeightMax, mounts)};
    height_[0]->setAccessibleName(QStringLiteral("On walls from height (m)"));
    height_[1]->setAccessibleName(QStringLiteral("On walls up to height (m)"));
    height->addWidget(height_[0]);
    height->addWidget(new QLabel(QStringLiteral("to"), mounts));
    height->addWidget(height_[1]);
    height->addStretch();
    mountsForm->addRow(QStringLiteral("On walls from (m):"), height);
    spacing_ = LengthField(room.Mounts.Spacing, mounts);
    mountsForm->addRow(QStringLiteral("Spacing (m):"), spacing_);
    layout->addWidget(mounts);

    auto* goal = new QGroupBox(QStringLiteral("Goal: what ranks layouts"), this);
    auto* goalForm = new QFormLayout(goal);
    axis_ = new QComboBox(goal);
    // Rows go in by number, so the box's index is the row itself, both when the room's row is
    // selected and when Settings() reads it back.
    for (int row = 0; row < MapRowCount; ++row)
        axis_->addItem(QString("%1: %2").arg(MapRowInfo(row).Word, MapRowInfo(row).Name));
    axis_->setCurrentIndex(room.Goal.Row);
    measure_ = new QComboBox(goal);
    for (TMeasure measure : Measures)
        measure_->addItem(MeasureWord(measure));
    measure_->setCurrentIndex(int(std::find(Measures.begin(), Measures.end(), room.Goal.Measure) - Measures.begin()));
    threshold_ = LengthField(room.Goal.Threshold, goal);
    goalForm->addRow(QStringLiteral("Axis:"), axis_);
    goalForm->addRow(QStringLiteral("Measure:"), measure_);
    goalForm->addRow(QStringLiteral("Threshold:"), threshold_);
    layout->addWidget(goal);

    auto* scroll = new QScrollArea(this);
    scroll->setWidget(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Tab goes to the first field, not to the area around them (which
    // still scrolls to the field that has the keys).
    scroll->setFocusPolicy(Qt::NoFocus);
    outer->addWidget(scroll);
    problem_ = new QLabel(this);
    problem_->setWordWrap(true);
    problem_->setStyleSheet(QStringLiteral("color: #c01010"));
    outer->addWidget(problem_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    outer->addWidget(buttons);
    const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect space = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    // The scroll bar's width is added so that the bar, when it shows, does not take room from the
    // fields and force sideways scrolling too.
    scroll->setMinimumSize(std::min(page->sizeHint().width() + scroll->verticalScrollBar()->sizeHint().width(),
                                    space.width() * 9 / 10),
                           page->sizeHint().height());
    // The dialog's size hint now includes the height just given to the scroll area, so `over` is
    // what the whole dialog has beyond nine tenths of the screen. With 600 pixels free and a hint
    // of 700, over is 700 - 540 = 160, and a page of 500 is held to 340. At least 60 pixels of
    // fields remain, even if the dialog is then still too high.
    if (const int over = sizeHint().height() - space.height() * 9 / 10; over > 0) {
        const int fits = std::max(60, page->sizeHint().height() - over);
        scroll->setMinimumHeight(fits);
        scroll->setMaximumHeight(fits);
    }
}

std::optional<TRoomSettings> TRoomDialog::Settings()
{
    auto refuse = [this](const QString& why) -> std::optional<TRoomSettings> {
        problem_->setText(why);
        return std::nullopt;
    };
    // Starting from the room's settings carries over the keys that have no field here.
    TRoomSettings settings = room_.Settings;
    std::array<TPoint3, 2> corners = {};
    for (int corner = 0; corner < 2; ++corner) {
        for (int axis = 0; axis < 3; ++axis) {
            const QLineEdit* field = region_[std::size_t(corner)][std::size_t(axis)];
            const std::optional<double> metres = NumberOf(field);
            if (!metres)
                return refuse(NumberRefusal(QString("Region %1 %2 must be a number of metres")
                                                .arg(corner == 0 ? QStringLiteral("From") : QStringLiteral("To"))
                                                .arg(QChar("xyz"[axis])),
                                            field));
            corners[std::size_t(corner)][std::size_t(axis)] = *metres;
        }
    }
    // A corner is one key: changing only x of From sets all three numbers of RegionMin.
    SetKey(settings.RegionMin, corners[0], room_.RegionMin);
    SetKey(settings.RegionMax, corners[1], room_.RegionMax);
    // Both lists are filled in the order of Surfaces, so the same choice compares equal however
    // the boxes were clicked. No box ticked gives an empty list, which is not refused at this
    // point.
    std::vector<TSurface> surfaces, now;
    const bool on[] = {room_.Mounts.Walls, room_.Mounts.Ceiling, room_.Mounts.Floor, room_.Mounts.Inside};
    for (std::size_t s = 0; s < Surfaces.size(); ++s) {
        if (surfaces_[s]->isChecked())
            surfaces.push_back(Surfaces[s]);
        if (on[s])
            now.push_back(Surfaces[s]);
    }
    SetKey(settings.Surfaces, surfaces, now);
    // The two heights make one key, so both must be numbers before it is set; the hint is for the
    // first that is not.
    const std::optional<double> low = NumberOf(height_[0]), high = NumberOf(height_[1]);
    if (!low || !high)
        return refuse(NumberRefusal(QStringLiteral("The heights on walls must be numbers of metres"),
                                    low ? height_[1] : height_[0]));
    SetKey(settings.Height, std::array<double, 2>{*low, *high},
           std::array<double, 2>{room_.Mounts.HeightMin, room_.Mounts.HeightMax});
    const std::optional<double> spacing = NumberOf(spacing_);
    if (!spacing)
        return refuse(NumberRefusal(QStringLiteral("The spacing must be a number of metres"), spacing_));
    SetKey(settings.Spacing, *spacing, room_.Mounts.Spacing);
    SetKey(settings.GoalRow, axis_->currentIndex(), room_.Goal.Row);
    SetKey(settings.GoalMeasure, Measures[std::size_t(measure_->currentIndex())], room_.Goal.Measure);
    const std::optional<double> threshold = NumberOf(threshold_);
    if (!threshold)
        return refuse(NumberRefusal(QStringLiteral("The threshold must be a number"), threshold_));
    SetKey(settings.Threshold, *threshold, room_.Goal.Threshold);
    // Rules between fields can be checked only now that all are read. A problem of key
    // "region.max" that says "must not lie below region.min" is shown as "Region To: must not lie
    // below Region From".
    if (const std::optional<TRoomProblem> problem = RoomProblem(settings))
        return refuse(InTheDialogsWords(problem->Key + ": " + problem->Why));
    return settings;
}

// The OK button is connected to QDialog::accept, which is virtual, so it lands here.
void TRoomDialog::accept()
{
    if (Settings())
        QDialog::accept();
}

std::optional<TRoomSettings> AskRoomSettings(QWidget* parent, const TRoom& room)
{
    TRoomDialog dialog(room, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The fields outlive exec() with the dialog and are those accept() has just passed, so this
    // second read gives settings again.
    std::optional<TRoomSettings> settings = dialog.Settings();
    if (settings == room.Settings)
        return std::nullopt;
    return settings;
}
