/*
 * Turns a folder name into either a picture file or a running window. The name is first resolved
 * to an absolute folder; then an export file sends it to drawing without a display, and no export
 * file to the window. Both ways read the plan through the same document type and build their Qt
 * application from the same static arguments. A step that fails prints one line on standard error
 * and gives a failing exit status.
 */
#include "plan_window/plan_program.h"

#include "app/option_table.h"
#include "plan/plan_folder.h"
#include "plan_window/plan_document.h"
#include "plan_window/plan_window.h"
#include "render/picture_files.h"
#include "render/plan_picture.h"
#include "render/qt_platform.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

namespace {

const char* const Program = "axismap-plan";

// Qt sees only the program's name, never our options.
int QtArgc = 1;
// Static and writable, since Qt takes the arguments as char** and refers to them for as long as
// its application object lives.
char ProgramName[] = "axismap-plan";
char* QtArgv[] = {ProgramName, nullptr};

int Fail(const std::string& why)
{
    std::fprintf(stderr, "%s: %s\n", Program, why.c_str());
    return ExitFailed;
}

// As the verbs do, for the files of a folder drawn without a window.
void WarnOfSlips(const std::string& folder, const TPlanDocument& document)
{
    for (const std::string& warning : FolderWarnings(folder, document.Room(), document.Layout().Input()))
        std::fprintf(stderr, "%s: warning: %s\n", Program, warning.c_str());
}

int Export(const QString& folder, const std::string& folderGiven, const std::string& file)
{
    // Checked first, so that a file name no picture can have is refused before Qt starts or the
    // plan is read.
    if (const std::string problem = PictureFormatProblem(file); !problem.empty())
        return Finish(BadOption(Program, problem));
    // Before the application is made, because Qt chooses its platform as it constructs that.
    DefaultToOffscreenPlatform();
    QuietQtMessages();
    QGuiApplication application(QtArgc, QtArgv);
    KeepCNumberFormat();
    TOutcome<std::unique_ptr<TPlanDocument>> loaded = TPlanDocument::Load(folder);
    if (!loaded)
        return Fail(loaded.Why());
    const TPlanDocument& document = *loaded.Value();
    WarnOfSlips(folderGiven, document);
    TPlanShown shown;
    shown.Layout = &document.Layout();
    shown.Slice = MiddleSlices(document.Room());
    // The picture shows the axis the goal is set on, as the window does after a change of the
    // room.
    shown.Look.Row = document.Room().Goal.Row;
    const QString title = QDir(folder).dirName() + ": " + QString::fromStdString(document.Layout().Input().Title);
    const QImage picture = PlanPicture(shown, document.Figures(), nullptr, title);
    if (const std::string problem = SavePicture(picture, file); !problem.empty())
        return Fail(file + ": cannot be written: " + problem);
    return ExitSucceeded;
}

}  // namespace

int RunPlanProgram(const std::string& folderGiven, const std::string& exportFile)
{
    const QString given = QString::fromStdString(folderGiven);
    const QFileInfo folder(given.isEmpty() ? QDir::currentPath() : given);
    // A path that exists but is a file gets " is no folder", a wrong name " does not exist".
    if (!folder.isDir())
        return Fail(folderGiven + (folder.exists() ? " is no folder" : " does not exist"));
    const QString path = folder.absoluteFilePath();
    if (!exportFile.empty())
        return Export(path, folderGiven, exportFile);
    // Without a display Qt would abort with its list of platforms.
    if (const std::string reason = NoDisplayReason(); !reason.empty())
        return Fail("no display for the window (" + reason + "); --export FILE.png draws the plan without one");
    QApplication application(QtArgc, QtArgv);
    KeepCNumberFormat();
    return RunPlanWindow(path);
}
