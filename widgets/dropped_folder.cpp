/*
 * Takes the dropped URLs in order and returns at the first that is an existing folder or file,
 * passing over remote addresses and paths that are gone.
 */
#include "widgets/dropped_folder.h"

#include <QFileInfo>
#include <QUrl>

std::optional<QString> DroppedFolder(const QMimeData* data)
{
    if (data == nullptr || !data->hasUrls())
        return std::nullopt;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        const QFileInfo info(url.toLocalFile());
        if (info.isDir())
            return info.absoluteFilePath();
        if (info.isFile())
            return info.absolutePath();
    }
    return std::nullopt;
}
