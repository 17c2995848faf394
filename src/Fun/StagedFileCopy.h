#pragma once
// Copies of files that never leave a half-written target: the copy is staged
// in a temporary file beside the target and renamed over it only once it is
// whole, so a failed copy leaves the target as it was.

#include <QString>

#include <memory>

class QSaveFile;

// A copy of a file staged beside its target: the constructor copies `from`
// into a temporary file in the folder of `to`; Commit renames it over `to`.
// A copy not committed is dropped with the object, and `to` stays as it was.
class TStagedFileCopy {
public:
    TStagedFileCopy(const QString& from, const QString& to);
    ~TStagedFileCopy();
    TStagedFileCopy(const TStagedFileCopy&) = delete;
    TStagedFileCopy& operator=(const TStagedFileCopy&) = delete;

    // Whether the whole file was copied.
    bool Copied() const { return m_copied; }
    // Replaces the target; false when the copy failed or the rename did.
    bool Commit();

private:
    std::unique_ptr<QSaveFile> m_file;
    bool m_copied = false;
};

// Copies the file `from` to `to` through a staged copy; false when it failed.
// Copying a file onto itself keeps it.
bool CopyFileReplacing(const QString& from, const QString& to);

// Whether `name` can only name a file in the folder it is joined to: not
// empty, not "." or "..", no separator of either kind, no NUL.
bool IsBareFileName(const QString& name);
