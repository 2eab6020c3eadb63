// One viewer per folder. The viewer showing a folder holds a lock file and
// answers on a local socket, both named after the folder and private to the
// user; whoever wants that folder viewed (a double click in the window, a
// second axismap-view) asks it first, and it shows what was asked and comes
// to the front instead of a second viewer starting.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The socket of the viewer of `folder`: in the user's runtime folder, named
// by a hash of the folder's canonical path. Empty when the user has no
// private folder for it (then every viewer stands alone).
QString ViewerSocketPath(const QString& folder);

// Whether two paths name the same folder (symbolic links followed).
bool SameFolder(const QString& a, const QString& b);

// Asks the viewer of `folder`, if one runs, to follow `arguments` (a viewer
// command line without the program name, its folder absolute). Its answer,
// what it shows now ("XY 8"), or nullopt when no viewer answered within
// `waitMs` or it refused.
std::optional<QString> AskViewerOf(const QString& folder, const std::vector<std::string>& arguments, int waitMs);

// The viewer program: the one beside this program's file, else the one on
// PATH; empty when there is neither.
QString ViewerProgram();

// How a program is started, detached from this one; tests replace it.
using TStartDetached = std::function<bool(const QString& program, const QStringList& arguments, const QString& folder)>;
bool StartDetachedProcess(const QString& program, const QStringList& arguments, const QString& folder);

// Shows `arguments` (a viewer command line, the folder first) in the viewer
// open on `folder`, which comes to the front, or else starts one. Why it
// cannot ("Cannot start …"; `caller` names this program), or empty.
QString ShowInViewer(const QString& folder, const QStringList& arguments, const TStartDetached& start,
                     const QString& caller);

class TViewerInstance : public QObject {
public:
    explicit TViewerInstance(QObject* parent = nullptr);
    ~TViewerInstance() override;

    // Holds `folder` for this viewer and answers the requests for it,
    // letting go of a folder held before; false when another viewer holds
    // it (or nothing can be held).
    bool Hold(const QString& folder);
    bool Holds() const { return lock_ != nullptr; }

    // Follows a request: what is shown now (the answer), or nullopt to
    // refuse it.
    std::function<std::optional<QString>(const std::vector<std::string>& arguments)> Requested;

private:
    void Release();
    void Answer(QLocalSocket* socket);

    QString path_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
};
