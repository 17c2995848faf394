/*
 * Copies files through QSaveFile. The constructor streams the source in 64 KB chunks into the save
 * file's temporary file. Commit renames that file over the target. The destructor cancels a copy
 * that is still open, so its temporary file is discarded. A copy can be committed only once, and
 * only if it read the source to its end with no read error.
 */
#include "Fun/StagedFileCopy.h"

#include <QFile>
#include <QSaveFile>

namespace {

constexpr int kCopyChunk = 64 * 1024;

} // namespace

TStagedFileCopy::TStagedFileCopy(const QString& from, const QString& to) {
    if (from.isEmpty() || to.isEmpty())
        return;
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return;
    m_file = std::make_unique<QSaveFile>(to);
    // Without the direct-write fallback, a folder where no temporary file can be made fails the
    // open instead of writing straight into the target.
    m_file->setDirectWriteFallback(false);
    if (!m_file->open(QIODevice::WriteOnly))
        return;
    QByteArray chunk;
    for (;;) {
        chunk = source.read(kCopyChunk);
        if (chunk.isEmpty())
            break;
        if (m_file->write(chunk) != chunk.size())
            return;
    }
    // A short write has already returned with m_copied false; here the copy counts only if the
    // read loop stopped at the source's end and not on a read error.
    m_copied = source.error() == QFileDevice::NoError && source.atEnd();
}

TStagedFileCopy::~TStagedFileCopy() {
    if (m_file && m_file->isOpen())
        m_file->cancelWriting();
}

bool TStagedFileCopy::Commit() {
    if (!m_copied || !m_file)
        return false;
    m_copied = false;
    return m_file->commit();
}

bool CopyFileReplacing(const QString& from, const QString& to) {
    TStagedFileCopy copy(from, to);
    return copy.Commit();
}

bool IsBareFileName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}
