// One change at a time in a folder: a run of axismap-run, or a planner's
// change of the layout from its reading to its writing, holds the folder's
// lock, so that a second one waits instead of mixing its files with the
// first's or losing its change. The viewer shares it while it reads the
// folder, so that a run started meanwhile waits for the read to end instead
// of finding its slice files open. The lock is flock on the folder itself, so
// no file is made; it is advisory and holds back only programs that ask.
#pragma once

#include <functional>
#include <string>

class TFolderLock {
public:
    // Takes the lock of `folder` ("" the working folder), waiting while
    // another holds it; `waiting` is called once a wait has lasted half a
    // second (a viewer's read is shorter), and Ctrl+C
    // (Interrupted) or `stop` returning true ends the wait with nothing
    // held. Where the system offers no lock there (some network file
    // systems), nothing is held and nothing waits.
    static TFolderLock Take(const std::string& folder, const std::function<void()>& waiting,
                            const std::function<bool()>& stop = {});
    // Shares the lock of `folder` with other readers, without waiting:
    // Busy() and nothing held while another holds it alone. A folder that
    // may not be opened (no permission) or offers no lock is neither held
    // nor busy: it is read as it is.
    static TFolderLock TryShare(const std::string& folder);

    TFolderLock() = default;
    TFolderLock(TFolderLock&& other) noexcept;
    TFolderLock& operator=(TFolderLock&& other) noexcept;
    ~TFolderLock();

    bool Held() const { return fd_ >= 0; }
    bool Busy() const { return busy_; }

private:
    int fd_ = -1;
    bool busy_ = false;
};
