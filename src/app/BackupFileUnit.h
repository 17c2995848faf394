#pragma once
// TQZBackupFile: packs files into the program's own compressed archive and
// unpacks it again. Each file is stored as runs ("EC2\0" segments) of blocks of
// at most 16,384 bytes, every block a complete zlib stream of its own, or the
// bytes unchanged when they do not shrink into 16,384 bytes. An archive can be
// split into volumes (MaxSize); both directions then ask for the next disk.
//
// Byte format (integers 32-bit signed little-endian, texts GBK bytes without
// terminator):
//   first volume: title length, title, total bytes, file count, file records, 0
//   file record:  name length (> 0), name, MS-DOS date-time, segment, and when
//                 the volume filled up during the file, a volume record
//                 ("NEXT:DISK" + three digits); the next volume then begins
//                 with the next segment of the same file
//   segment:      "EC2\0", blocks (length L, then L zlib bytes or -L plain
//                 bytes), 0
//
// Safe forms kept by this unit:
//   - an archive file is written under a temporary name and appears under its
//     own name (every volume) only when it is complete, so a failed or stopped
//     backup leaves no partial archive;
//   - names keep their case;
//   - a restored file is written under a temporary name and replaces the
//     target only when its data are whole;
//   - a stored name is cut to its base name (split on "/" and "\") when a
//     target folder is given; "", ".", "..", names with a NUL byte and the
//     names of SQLite's journal files are refused;
//   - a damaged archive is an error, never a crash or a silently cut file:
//     every length is checked against the format's bounds and against the
//     bytes the archive still holds, the records must number the header's
//     file count, nothing may follow the end record of an archive file, and a
//     volume ends with its volume record, which names the next volume;
//   - a file that goes between listing and storing has no record, and the
//     header's count is set to the records written.
//
// Messages (the disk request, the floppy notice, the error texts) go through
// the program's message routines.

#include "platform/Exceptions.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QFileDevice;
class QIODevice;
class QSaveFile;

enum TBackupMode { bmAll, bmIncremental };
enum TCompressionLevel { clFastest, clNone, clDefault, clMax };
enum TRestoreMode { rmAll, rmNoOverwrite, rmNewer, rmExisting, rmExistingNewer };
// 0..100
using TPercentage = int;

using TProgressEvent =
    std::function<void(QObject* sender, const QString& fileName, TPercentage percent, bool& carryOn)>;
using TNeedDiskEvent = std::function<void(QObject* sender, quint16 diskId, bool& carryOn)>;
using TRestoreFileEvent =
    std::function<void(QObject* sender, QString& fileName, int fileDate, bool& doRestore)>;
using TFileRestoredEvent = std::function<void(QObject* sender, QString& fileName, QFileDevice& stream)>;
using TBackupErrorEvent = std::function<void(QObject* sender, int error, const QString& errString)>;

// An archive that cannot be read or is damaged; the text is one of the
// component's error texts.
class EBackupFileError : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("EBackupFileError"); }
};

class TQZBackupFile : public QObject {
    Q_OBJECT
public:
    explicit TQZBackupFile(QObject* owner = nullptr);
    ~TQZBackupFile() override;

    // ---- published properties, with the values a new component has
    // Always "5.00"; setting it changes nothing.
    QString Version() const { return QStringLiteral("5.00"); }
    void SetVersion(const QString&) {}
    // Written into the archive header; ignored on restore.
    QString BackupTitle;
    // bmIncremental also sets SetArchiveFlag. This system's files carry no
    // archive attribute, so both modes store every file.
    TBackupMode BackupMode() const { return m_backupMode; }
    void SetBackupMode(TBackupMode mode);
    TCompressionLevel CompressionLevel = clFastest;
    TRestoreMode RestoreMode = rmAll;
    // Volume size limit in bytes, 0 for none. An archive name starting "A:" or
    // "B:" sets 1,400,000 after the floppy notice; any other keeps this value.
    int MaxSize = 0;
    // Kept for the archive attribute, which this system's files do not carry.
    bool SetArchiveFlag = false;
    TProgressEvent OnProgress;
    TNeedDiskEvent OnNeedDisk;
    TRestoreFileEvent OnRestoreFile;
    TFileRestoredEvent OnFileRestored;
    TBackupErrorEvent OnError;
    // Stores the file-identity list as the first record ("FILE:LIST").
    bool SaveFileID = false;

    // The streams Backup writes and Restore reads when the archive name is
    // ":STREAM" (not owned; used at their current position, never split into
    // volumes).
    QIODevice* InputStream = nullptr;
    QIODevice* OutputStream = nullptr;

    // Stand-ins: a listed file (its full path) whose bytes are read from
    // another file. The record keeps the listed file's name and date. The
    // database backup stores a consistent copy of the live database this way.
    QHash<QString, QString> StandIns;

    // Writes a new archive of the files directly in the folder `source`
    // (sourceIsFolder), or of the files matching a wildcard pattern,
    // optionally followed by "/s" for the subfolders too. True only when the
    // end-of-archive record was written and the archive is in place.
    bool Backup(const QString& source, const QString& archiveName, bool sourceIsFolder);
    // Writes every archived file into `targetFolder` under its base name, or,
    // with an empty target folder, back to its stored full path. True when no
    // error was set and the operation was not stopped. A missing archive gives
    // false at once, with no message. Raises EBackupFileError when the archive
    // cannot be read or is damaged outside the data of a restored file.
    bool Restore(const QString& archiveName, const QString& targetFolder);

    // The error code the last operation ended with (0 for none).
    int ErrorCode() const { return m_error; }
    // The last restore failed writing a file, not reading the archive.
    bool WriteFailed() const { return m_writeFailed; }
    // The text of an error code ("" for 0 or an unknown code).
    static QString ErrorText(int code);

    // ---- the pieces of the format, shared with the tests
    static constexpr int BlockSize = 16384;
    static constexpr int MaxNameLength = 4096;
    // The MS-DOS date-time (local time, two-second resolution) of a moment;
    // moments before 1980 give 1980-01-01 00:00:00.
    static quint32 DosDateTime(const QDateTime& moment);
    static QDateTime FromDosDateTime(quint32 value);
    // The name of volume k (2, 3, ...): the archive's extension (from the last
    // "." of its file name) replaced by "." and three digits.
    static QString VolumeName(const QString& archiveName, int volume);
    // The part of a stored name after its last "/" or "\", or empty when the
    // name is refused ("", ".", "..", a NUL byte, a journal file's name).
    static QString SafeBaseName(const QByteArray& storedName);

private:
    struct TPending;

    // backup
    QStringList listFolderFiles(const QString& folder) const;
    void collectFiles(const QString& filePattern, QStringList& list, const QString& archivePath) const;
    void writeRaw(const char* data, qint64 size);
    void writeInt(qint32 value);
    void openVolume();
    void writeFile(const QString& listed, const QString& readFrom, const QByteArray& storedName);
    bool writeSegment(QIODevice& in, const QString& listed);
    bool commitVolumes();
    void dropVolumes();

    // restore
    QByteArray readExact(qint64 size);
    qint32 readInt();
    void openNextVolume(const QByteArray& record);
    void readSegment(TPending* pending);
    void finishPending(std::unique_ptr<TPending>& pending);
    bool decideRestore(const QString& target, quint32 storedDate) const;

    // both
    void progress(const QString& fileName, int percent);
    void needDisk(int number);
    void reportError();
    int percent() const;

    TBackupMode m_backupMode = bmAll;
    bool m_continue = true;
    int m_error = 0;
    bool m_writeFailed = false;
    qint64 m_total = 0;
    qint64 m_done = 0;
    int m_volume = 1;
    QString m_archiveName;

    // the output of a backup: the volumes written so far (under temporary
    // names until the end), the device written now and its position
    std::vector<std::unique_ptr<QSaveFile>> m_volumes;
    QIODevice* m_out = nullptr;
    qint64 m_outPos = 0;
    qint64 m_limit = 0; // the volume size of this backup, 0 for none

    // the input of a restore
    std::unique_ptr<QIODevice> m_inFile;
    QIODevice* m_in = nullptr;

    // one zlib stream each, reset for every block
    struct TZStreams;
    std::unique_ptr<TZStreams> m_z;
    QByteArray m_inBuffer, m_outBuffer;
};
