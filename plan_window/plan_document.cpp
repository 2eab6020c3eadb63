/*
 * Holds one open plan: its layout, the figures counted from it, and stamps of its files as last
 * read or saved. An edit goes to the layout first and then through Follow, which recounts the
 * figures and calls Changed; a refused edit returns before that and leaves both as they were. Load
 * makes a document only once the room and the input have given a layout. Save and SaveAs meet in
 * WriteTo, which checks, writes and only then takes the new state as the saved one. ChangedOnDisk
 * compares fresh stamps with those kept.
 */
#include "plan_window/plan_document.h"

#include "app/input_loading.h"
#include "app/output_file_check.h"
#include "plan/new_plan.h"
#include "plan/room_file.h"
#include "widgets/viewer_instance.h"  // SameFolder

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

std::string Path(const QString& folder, const char* name) { return QDir(folder).filePath(name).toStdString(); }

// Must use the same hash as StampOf: RoomTextAsRead compares the stamp of a text with one taken
// from the file.
QByteArray StampOfText(const QByteArray& text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256);
}

// A file's contents in brief: its hash, or nothing when it is missing or
// cannot be read. What is no file (a FIFO, which would hold the window
// until something writes to it) is never opened, nor is a file far too
// large to be a plan's read whole: its size and time stand for it.
QByteArray StampOf(const QString& path)
{
    constexpr qint64 LargestHashed = qint64(64) << 20;
    const QFileInfo info(path);
    // These 7 bytes cannot equal a SHA-256 hash, which has 32. An empty stamp is just as distinct,
    // since even an empty file hashes to 32 bytes.
    if (info.exists() && !info.isFile())
        return QByteArrayLiteral("no file");
    if (info.size() > LargestHashed)
        return QByteArray::number(info.size()) + ' ' + QByteArray::number(info.lastModified().toMSecsSinceEpoch());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return hash.result();
}

}  // namespace

TPlanDocument::TPlanDocument(QString folder, TLayoutEditor layout)
    : folder_(std::move(folder)), layout_(std::move(layout))
{
    Follow();
}

TOutcome<std::unique_ptr<TPlanDocument>> TPlanDocument::Load(const QString& folder)
{
    const std::string roomPath = Path(folder, RoomFileName);
    if (!QFileInfo::exists(QString::fromStdString(roomPath)))
        return Problem(roomPath + " is missing: it gives the room's size in metres (New plan, or axismap-plan new, writes one)");
    // Taken before reading: a change in between is seen as one later, the
    // safe side.
    const QByteArray roomStamp = StampOf(QString::fromStdString(roomPath));
    const QByteArray inputStamp = StampOf(QString::fromStdString(Path(folder, "Input.txt")));
    TOutcome<TRoom> room = ReadRoomFile(roomPath);
    if (!room)
        return Problem(room.Why());
    const bool inputMissing = !QFileInfo::exists(QString::fromStdString(Path(folder, "Input.txt")));
    TInput input;
    // A folder with a room file alone opens too: NewPlan supplies the input for that room, and
    // inputMissing_ stays true until WriteTo has written one.
    if (inputMissing) {
        const TOutcome<TNewPlan> plan = NewPlan(room.Value().Size, room.Value().Step);
        if (!plan)
            return Problem(plan.Why());
        input = plan.Value().Input;
    } else {
        TOutcome<TInput> read = LoadInput(folder.toStdString());
        if (!read)
            return Problem(read.Why());
        input = std::move(read).Value();
    }
    TOutcome<TLayoutEditor> layout = TLayoutEditor::Open(room.Value(), input);
    if (!layout)
        return Problem("Input.txt: " + layout.Why());
    std::unique_ptr<TPlanDocument> document(new TPlanDocument(folder, std::move(layout).Value()));
    document->inputMissing_ = inputMissing;
    // The size as read, not the one InputToSave will give: WriteTo compares the two to tell when
    // saving has changed it.
    document->savedGridSize_ = input.GridSize;
    document->savedRoom_ = room.Value().Settings;
    // Input first, then room, the order in which DiskState fills it too; swapped, both files would
    // seem changed.
    document->known_ = {inputStamp, roomStamp};
    return document;
}

QString TPlanDocument::InputPath() const { return QDir(folder_).filePath("Input.txt"); }

QString TPlanDocument::RoomPath() const { return QDir(folder_).filePath(RoomFileName); }

void TPlanDocument::Follow()
{
    // Counted before Changed is called, so a listener that asks for the figures gets those of the
    // new layout.
    figures_ = counter_.Of(layout_.Evaluator(), layout_.Room().Goal.Threshold);
    if (Changed)
        Changed(true);
}

TOutcome<void> TPlanDocument::Move(int index, const TPoint3& grid)
{
    if (TOutcome<void> moved = layout_.Move(index, grid); !moved)
        return moved;
    Follow();
    return {};
}

TOutcome<void> TPlanDocument::Insert(int index, const TInputPoint& point)
{
    if (TOutcome<void> inserted = layout_.Insert(index, point); !inserted)
        return inserted;
    Follow();
    return {};
}

void TPlanDocument::Remove(int index)
{
    layout_.Remove(index);
    Follow();
}

void TPlanDocument::SetRest(int index, const TInputLineRest& rest)
{
    // The position stays, and the figures with it: no recount, and Changed gets false where Follow
    // gives it true.
    layout_.SetRest(index, rest);
    if (Changed)
        Changed(false);
}

// Opens the present input anew under the new room and replaces layout_ only when that has worked,
// so a room that does not resolve or does not suit the anchors changes nothing. RoomChanged is
// called before Follow, when the figures are still those of the old room; Changed comes after the
// recount.
TOutcome<void> TPlanDocument::SetRoom(const TRoomSettings& settings)
{
    const TOutcome<TRoom> room = ResolveRoom(settings);
    if (!room)
        return Problem(room.Why());
    TOutcome<TLayoutEditor> layout = TLayoutEditor::Open(room.Value(), layout_.Input());
    if (!layout)
        return Problem(layout.Why());
    layout_ = std::move(layout).Value();
    if (RoomChanged)
        RoomChanged();
    Follow();
    return {};
}

TOutcome<QString> TPlanDocument::Save() { return WriteTo(folder_); }

TOutcome<QString> TPlanDocument::SaveAs(const QString& folder)
{
    // The same folder spelled another way is saved under the spelling in folder_, because
    // RoomTextFor compares the two as plain strings.
    if (SameFolder(folder, folder_))
        return Save();
    if (!QDir().mkpath(folder))
        return Problem(folder.toStdString() + ": the folder cannot be made");
    return WriteTo(folder);
}

// The room file's text if it is still what was last read or saved, else nullopt. The stamp is
// taken of the very bytes returned, so a change made between a check and a read cannot slip in. A
// file above the size StampOf hashes never matches, as its stamp is no hash.
std::optional<std::string> TPlanDocument::RoomTextAsRead() const
{
    if (known_.Room.isEmpty())
        return std::nullopt;
    QFile file(RoomPath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = file.readAll();
    if (StampOfText(text) != known_.Room)
        return std::nullopt;
    return text.toStdString();
}

// What to write as the room file, or nullopt to leave the one there alone. With the room
// unchanged, Save leaves it and SaveAs to another folder copies the text as read; with a new goal,
// either writes that text with the changed keys set. If that text can no longer be had, the file
// is made from the settings alone.
std::optional<std::string> TPlanDocument::RoomTextFor(const QString& folder) const
{
    const bool roomKept = Room().Settings == savedRoom_;
    if (folder == folder_ && roomKept && QFileInfo::exists(RoomPath()))
        return std::nullopt;
    // The file as read keeps its comments and its layout: elsewhere it goes
    // along as it is, and a change sets only the keys that changed.
    const std::optional<std::string> asRead = RoomTextAsRead();
    if (!asRead)
        return RoomFileText(Room().Settings);
    return roomKept ? *asRead : EditedRoomText(*asRead, Room().Settings);
}

TOutcome<QString> TPlanDocument::WriteTo(const QString& folder)
{
    const TInput input = layout_.InputToSave();
    const QString inputPath = QDir(folder).filePath("Input.txt"), roomPath = QDir(folder).filePath(RoomFileName);
    const std::optional<std::string> roomText = RoomTextFor(folder);
    QString note = "Saved " + inputPath;
    // Both checked before either is written, so a refusal leaves no half save.
    for (const QString& path : {inputPath, roomText ? roomPath : QString()}) {
        const std::string file = path.toStdString();
        // An empty path stands for a room file that is not to be written.
        if (!file.empty())
            if (std::string problem = OutputFileProblem("", file, file); !problem.empty())
                return Problem(problem);
    }
    // The room goes first. A failure of either write returns before the members below change, so
    // the document keeps its old folder and stamps and can be saved again.
    if (roomText) {
        if (TOutcome<void> written = WriteRoomText(roomPath.toStdString(), *roomText); !written)
            return Problem(written.Why());
        note += " and " + roomPath;
    }
    if (TOutcome<void> written = WriteInputFile(inputPath.toStdString(), input); !written)
        return Problem(written.Why());
    // Read with 100 and saved with 120, the note ends by saying that the grid size is now 120.
    if (input.GridSize != savedGridSize_)
        note += QString("; its grid size is now %1, which covers the room").arg(input.GridSize);
    folder_ = folder;
    savedRoom_ = Room().Settings;
    savedGridSize_ = input.GridSize;
    inputMissing_ = false;
    // What is there now is what the window saved, or chose to save beside.
    known_ = DiskState();
    return note;
}

TPlanDocument::TDiskState TPlanDocument::DiskState() const { return {StampOf(InputPath()), StampOf(RoomPath())}; }

// Goes by contents for files small enough to hash: one saved again unchanged is not listed. One
// that was deleted is, as its stamp turns empty, while one missing both then and now is not.
QStringList TPlanDocument::ChangedOnDisk(const TDiskState& now) const
{
    QStringList changed;
    if (now.Input != known_.Input)
        changed << QStringLiteral("Input.txt");
    if (now.Room != known_.Room)
        changed << QString::fromLatin1(RoomFileName);
    return changed;
}
