/*
 * Writes and reads a compressed archive that may span several volumes. Backup gathers the files
 * and writes a header (title, total size, record count). It then writes one record per file: the
 * stored name, the DOS date, and segments of deflated or raw blocks. Each time a volume nears its
 * size limit, it ends the volume with a "NEXT:DISK" record; QSaveFile stages the volumes, and all
 * are committed at the end. Restore walks the same layout, follows the volume records and replaces
 * each target only once its last segment has been read whole. A cleared m_continue stops either
 * walk.
 */
#include "app/BackupFileUnit.h"

#include "Fun/QZFun.h"
#include "Fun/UiService.h"
#include "platform/Gbk.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QtEndian>
#include <algorithm>
#include <zlib.h>

namespace {

// Opens every segment; if a restore finds other bytes in its place, the archive or the segment is
// bad.
const QByteArray kMagic("EC2\0", 4);
// Stored name of the record that ends a volume; three digits naming the next volume follow it.
const QByteArray kNextDisk("NEXT:DISK");
// Stored name of the file-identity list's record; it is written before any file and is not counted
// in the header's record count.
const QByteArray kFileList("FILE:LIST");
// The archive name that means OutputStream or InputStream rather than a file.
const QString kStream = QStringLiteral(":STREAM");
// Room kept at the end of a volume: a full block, its length, the end of the
// segment and a volume record.
constexpr int kVolumeReserve = TQZBackupFile::BlockSize + 100;
// The volume limit used when the archive goes to an A: or B: drive.
constexpr int kFloppySize = 1400000;
// A title longer than this is no header of ours.
constexpr int kMaxTitleLength = 1 << 20;

// Texts for error codes 1, 3, 4 and 5; ErrorText maps the codes to them.
const QString kCannotReadFile = QStringLiteral("不能读文件");
const QString kCannotReadArchive = QStringLiteral("不能读备份的文件");
const QString kCannotWriteArchive = QStringLiteral("不能写备份的文件");
const QString kInvalidArchive = QStringLiteral("无效的备份文件");

// A segment of a file being restored that is not whole: its record ends with
// error 1 rather than the archive's own error.
struct EBadSegment {};

// clNone stores without compression (level 0), clMax is 9 and clDefault is zlib's own choice; a
// value outside the enum falls back to the fastest level.
int zlibLevel(TCompressionLevel level) {
    switch (level) {
    case clFastest:
        return 1;
    case clNone:
        return 0;
    case clDefault:
        return Z_DEFAULT_COMPRESSION;
    case clMax:
        return 9;
    }
    return 1;
}

// Names ending in -journal, -wal or -shm, in any letter case, are left out of a backup, and
// SafeBaseName refuses them as restore targets.
bool isJournalName(const QString& name) {
    const QString lower = name.toLower();
    return lower.endsWith(QLatin1String("-journal")) || lower.endsWith(QLatin1String("-wal")) ||
           lower.endsWith(QLatin1String("-shm"));
}

// Same file, as far as names tell.
bool samePath(const QString& a, const QString& b) {
    // Compares cleaned absolute paths only; links and letter case are not resolved.
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) ==
           QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

} // namespace

// One deflate stream and one inflate stream, each reset before every block; each is ended only if
// its init succeeded. Level is the level the deflate stream was made with.
struct TQZBackupFile::TZStreams {
    z_stream Deflate{};
    z_stream Inflate{};
    bool DeflateReady = false;
    bool InflateReady = false;
    int Level = 1;
    ~TZStreams() {
        if (DeflateReady)
            deflateEnd(&Deflate);
        if (InflateReady)
            inflateEnd(&Inflate);
    }
};

// The file a restore is writing: it replaces its target only when its last
// segment has been read whole.
struct TQZBackupFile::TPending {
    // Target is where the file goes; Date is the stored DOS date, set on the target after its
    // commit.
    QString Target;
    quint32 Date = 0;
    std::unique_ptr<QSaveFile> File; // null while the record's data are skipped
};

TQZBackupFile::TQZBackupFile(QObject* owner) : QObject(owner) {
    setObjectName(QStringLiteral("QZBackupFile"));
}

TQZBackupFile::~TQZBackupFile() = default;

// Switching into incremental mode also turns SetArchiveFlag on; switching to another mode leaves
// the flag as it is.
void TQZBackupFile::SetBackupMode(TBackupMode mode) {
    if (mode == m_backupMode)
        return;
    m_backupMode = mode;
    if (mode == bmIncremental)
        SetArchiveFlag = true;
}

// Codes 1 to 7 as m_error uses them; any other code, 0 included, has no text.
QString TQZBackupFile::ErrorText(int code) {
    switch (code) {
    case 1:
        return kCannotReadFile;
    case 2:
        return QStringLiteral("覆盖文件失败");
    case 3:
        return kCannotReadArchive;
    case 4:
        return kCannotWriteArchive;
    case 5:
        return kInvalidArchive;
    case 6:
        return QStringLiteral("压缩错误");
    case 7:
        return QStringLiteral("不能建立临时文件去保存文件标示");
    default:
        return QString();
    }
}

// ---------------------------------------------------------------- format pieces

quint32 TQZBackupFile::DosDateTime(const QDateTime& moment) {
    // Packs local time in the DOS layout: year − 1980 in bits 25–31, month in 21–24, day in 16–20,
    // hour in 11–15, minute in 5–10 and seconds/2 in 0–4. For example, 2000-03-15 10:20:31 gives
    // (20<<25)|(3<<21)|(15<<16)|(10<<11)|(20<<5)|15. Invalid times and times before 1980 clamp to
    // the first representable moment; times after 2107 clamp to the last.
    const QDateTime local = moment.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    if (!local.isValid() || d.year() < 1980)
        return (1u << 21) | (1u << 16); // 1980-01-01 00:00:00
    if (d.year() > 2107)
        return (127u << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u;
    return (quint32(d.year() - 1980) << 25) | (quint32(d.month()) << 21) | (quint32(d.day()) << 16) |
           (quint32(t.hour()) << 11) | (quint32(t.minute()) << 5) | quint32(t.second() / 2);
}

QDateTime TQZBackupFile::FromDosDateTime(quint32 value) {
    // Unpacks the same fields; a value with an impossible month, day or time (month 0, for one)
    // gives an invalid QDateTime, which finishPending takes as no date to set.
    const QDate d(int(value >> 25) + 1980, int((value >> 21) & 15), int((value >> 16) & 31));
    const QTime t(int((value >> 11) & 31), int((value >> 5) & 63), int(value & 31) * 2);
    if (!d.isValid() || !t.isValid())
        return QDateTime();
    return QDateTime(d, t);
}

QString TQZBackupFile::VolumeName(const QString& archiveName, int volume) {
    // The volume number replaces the extension with three digits: volume 2 of "d:/bak/data.bk" is
    // "d:/bak/data.002". A name with no dot after its last separator, such as "c:/x.y/data", has
    // ".002" appended instead.
    const QString number = QStringLiteral(".%1").arg(volume, 3, 10, QLatin1Char('0'));
    const int slash =
        int(std::max(archiveName.lastIndexOf(QLatin1Char('/')), archiveName.lastIndexOf(QLatin1Char('\\'))));
    const int dot = int(archiveName.lastIndexOf(QLatin1Char('.')));
    if (dot > slash)
        return archiveName.left(dot) + number;
    return archiveName + number;
}

// Decodes the stored GBK name and keeps only what follows its last / or \. It returns empty for a
// name containing a NUL, or whose last part is empty, ".", "..", or a journal name; Restore treats
// empty as an invalid archive.
QString TQZBackupFile::SafeBaseName(const QByteArray& storedName) {
    if (storedName.contains('\0'))
        return QString();
    const QString name = Gbk::Decode(storedName);
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    const QString base = name.section(separators, -1);
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String("..") || isJournalName(base))
        return QString();
    return base;
}

// ---------------------------------------------------------------- both directions

int TQZBackupFile::percent() const {
    // With nothing counted the progress reads 100; otherwise it is done/total capped at 100, so
    // 300 of 1,200 bytes gives 25.
    if (m_total <= 0)
        return 100;
    return int(std::min<qint64>(100, m_done * 100 / m_total));
}

void TQZBackupFile::progress(const QString& fileName, int percent) {
    if (OnProgress)
        OnProgress(this, fileName, percent, m_continue);
}

void TQZBackupFile::needDisk(int number) {
    if (OnNeedDisk) {
        OnNeedDisk(this, quint16(number), m_continue);
        return;
    }
    // Without a handler the user is asked; Cancel clears m_continue, which stops the backup or
    // restore.
    m_continue = Ui().AskOkCancel(
        nullptr, QStringLiteral("请插入一个空白的磁盘%1并且按《确定》按钮继续。").arg(number));
}

// Sends the text for m_error to OnError when it is set, otherwise shows an error box; Backup and
// Restore call it once, at their end.
void TQZBackupFile::reportError() {
    const QString text = ErrorText(m_error);
    if (OnError)
        OnError(this, m_error, text);
    else
        ShowErrorBox(text);
}

// ---------------------------------------------------------------- backup

QStringList TQZBackupFile::listFolderFiles(const QString& folder) const {
    // Only the files directly in the folder, hidden and system files included; subfolders are not
    // entered.
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext())
        files << QDir::cleanPath(QFileInfo(it.next()).absoluteFilePath());
    return files;
}

// The files one pattern names (wildcards in its file-name part, "/s" for the
// subfolders too), added to the list.
void TQZBackupFile::collectFiles(const QString& filePattern, QStringList& list,
                                 const QString& archivePath) const {
    QString s = filePattern;
    bool recurse = false;
    const int sw = int(s.toLower().lastIndexOf(QLatin1String("/s")));
    if (sw >= 0 && s.mid(sw).trimmed().compare(QLatin1String("/s"), Qt::CaseInsensitive) == 0) {
        recurse = true;
        s = s.left(sw).trimmed();
    }
    const QFileInfo info(s);
    const QString folder = info.absolutePath();
    // A pattern ending in a separator names a whole folder: its file part is empty and becomes
    // "*".
    const QString pattern = info.fileName().isEmpty() ? QStringLiteral("*") : info.fileName();
    if (recurse) {
        QDirIterator sub(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        while (sub.hasNext())
            collectFiles(QDir(sub.next()).filePath(pattern) + QStringLiteral(" /s"), list, archivePath);
    }
    // Wildcards match names in any case, as the users' system did.
    QDirIterator it(folder, {pattern}, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        const QString file = QDir::cleanPath(QFileInfo(it.next()).absoluteFilePath());
        // Skips files already listed by an overlapping pattern, and the archive file itself, so a
        // backup does not store its own output.
        if (list.contains(file) || samePath(file, archivePath))
            continue;
        list << file;
    }
}

// Every archive byte passes through here. A short write throws. m_outPos counts the bytes in the
// current volume for the size limit.
void TQZBackupFile::writeRaw(const char* data, qint64 size) {
    if (!m_out || m_out->write(data, size) != size)
        throw EBackupFileError(kCannotWriteArchive);
    m_outPos += size;
}

// Integers are stored as four little-endian bytes.
void TQZBackupFile::writeInt(qint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    writeRaw(bytes, 4);
}

// The next archive file: the first under the archive's name, the later ones
// under the volume names, each under a temporary name until the backup ends.
void TQZBackupFile::openVolume() {
    const QString name = m_volume == 1 ? m_archiveName : VolumeName(m_archiveName, m_volume);
    auto file = std::make_unique<QSaveFile>(name);
    if (!file->open(QIODevice::WriteOnly))
        throw EBackupFileError(kCannotWriteArchive);
    // m_out points into the file owned by m_volumes, so it stays valid until the volumes are
    // committed or dropped.
    m_out = file.get();
    m_outPos = 0;
    m_volumes.push_back(std::move(file));
}

bool TQZBackupFile::commitVolumes() {
    // The first volume last: an archive under its own name is complete.
    for (auto it = m_volumes.rbegin(); it != m_volumes.rend(); ++it)
        if (!(*it)->commit()) {
            dropVolumes();
            return false;
        }
    m_volumes.clear();
    return true;
}

void TQZBackupFile::dropVolumes() {
    for (auto& v : m_volumes)
        v->cancelWriting();
    m_volumes.clear(); // unwritten temporary files are removed with them
}

// Every counter is reset first, since one object can run several backups and restores.
bool TQZBackupFile::Backup(const QString& source, const QString& archiveName, bool sourceIsFolder) {
    m_continue = true;
    m_error = 0;
    m_total = 0;
    m_done = 0;
    m_volume = 1;
    m_archiveName = archiveName;
    m_out = nullptr;
    m_outPos = 0;
    const bool toStream = archiveName == kStream;

    // 1. Floppy drives take volumes of a floppy's size.
    const QString drive = archiveName.left(2).toUpper();
    if (drive == QLatin1String("A:") || drive == QLatin1String("B:")) {
        ShowInfoBox(QStringLiteral("请插入一个空白的软盘到驱动器") + drive.left(1));
        MaxSize = kFloppySize;
    }
    // A stream has no volumes; a limit of 0 means unlimited in writeSegment.
    m_limit = toStream ? 0 : MaxSize;

    // 2. The files: never the archive itself, never a database's journal.
    QStringList files;
    // A folder source takes the folder's files directly; a pattern source goes through
    // collectFiles, which also leaves out the archive.
    if (sourceIsFolder) {
        for (const QString& file : listFolderFiles(source))
            if (!files.contains(file) && (toStream || !samePath(file, archiveName)))
                files << file;
    } else {
        collectFiles(source, files, toStream ? QString() : archiveName);
    }
    files.erase(std::remove_if(files.begin(), files.end(),
                               [](const QString& f) { return isJournalName(QFileInfo(f).fileName()); }),
                files.end());

    // 3. The total, and the file-identity list.
    progress(QString(), 0);
    QByteArray identities;
    for (const QString& file : files) {
        const QFileInfo info(file);
        if (!info.exists())
            continue;
        // Only the low 32 bits of each size are added, to match the 32-bit total in the header; a
        // file of 4,294,967,396 bytes adds 100.
        m_total += info.size() & 0xffffffff;
        // Each identity line is the native path, a tab, the DOS date, '=', the size in bytes and
        // CRLF.
        if (SaveFileID)
            identities += Gbk::Encode(QDir::toNativeSeparators(file)) + '\t' +
                          QByteArray::number(DosDateTime(info.lastModified())) + '=' +
                          QByteArray::number(info.size()) + "\r\n";
    }
    // The list goes through a temporary file in the program's temp folder so that writeFile reads
    // it like any other file; if the file cannot be written, the run stops with error 7 before
    // anything else is written.
    QTemporaryFile identityFile(QDir(GetTempFolder()).filePath(QStringLiteral("FIDXXXXXX")));
    if (SaveFileID) {
        if (identityFile.open() && identityFile.write(identities) == identities.size() &&
            identityFile.flush()) {
            identityFile.close();
            m_total += identities.size();
        } else {
            m_error = 7;
            m_continue = false;
        }
    }

    bool result = false;
    QIODevice* header = nullptr; // where the header went, and the count's place in it
    qint64 countAt = 0;
    try {
        // 4. The header.
        if (toStream) {
            if (!OutputStream)
                throw EBackupFileError(kCannotWriteArchive);
            m_out = OutputStream;
        } else {
            openVolume();
        }
        header = m_out;
        const QByteArray title = Gbk::Encode(BackupTitle);
        // The count's offset is past the 4-byte title length, the title and the 4-byte total: a
        // 6-byte title written at position 0 puts it at 14.
        countAt = m_out->pos() + 8 + title.size();
        writeInt(qint32(title.size()));
        writeRaw(title.constData(), title.size());
        // The total is stored as 32 bits; Restore reads it back as unsigned.
        writeInt(qint32(quint32(m_total)));
        writeInt(qint32(files.size()));
    } catch (const EBackupFileError&) {
        m_error = 4;
        m_continue = false;
    }

    // StandIns maps a listed file to another file whose bytes are stored under the listed name and
    // date. Its keys are cleaned to absolute paths so that they match the entries in the file
    // list.
    QHash<QString, QString> standIns;
    for (auto it = StandIns.cbegin(); it != StandIns.cend(); ++it)
        standIns.insert(QDir::cleanPath(QFileInfo(it.key()).absoluteFilePath()), it.value());

    // 5. The records.
    if (m_out && SaveFileID && m_continue)
        writeFile(QString(), identityFile.fileName(), kFileList);
    qint32 stored = 0;
    for (const QString& file : files) {
        if (!m_continue)
            break;
        if (!QFileInfo::exists(file))
            continue; // gone since it was listed
        writeFile(file, standIns.value(file, file), Gbk::Encode(QDir::toNativeSeparators(file)));
        ++stored;
    }

    // 6. The end of the archive, and the archive in place.
    if (m_continue && m_out) {
        try {
            // A zero name length ends the record list.
            writeInt(0);
            // A file gone since it was listed has no record: the header counts
            // the records there are, since a restore checks the count.
            if (stored != files.size()) {
                char bytes[4];
                qToLittleEndian(stored, bytes);
                const qint64 end = header->pos();
                // Patching the count needs a seekable device; on a sequential stream, a file that
                // vanished after listing fails the backup with error 4.
                if (header->isSequential() || !header->seek(countAt) || header->write(bytes, 4) != 4 ||
                    !header->seek(end))
                    throw EBackupFileError(kCannotWriteArchive);
            }
            result = true;
        } catch (const EBackupFileError&) {
            m_error = 4;
            m_continue = false;
        }
    }
    // Volumes are renamed into place only on success. dropVolumes then cancels whatever is left,
    // so a backup that failed before this point renames none of its volumes.
    if (!toStream) {
        if (result && !commitVolumes()) {
            result = false;
            m_error = 4;
        }
        dropVolumes();
    }
    m_out = nullptr;
    // Progress reaches 100 on failure too.
    progress(QString(), 100);
    if (m_error)
        reportError();
    return result;
}

// One file record: its name, its date and its segments. `listed` is the file
// whose date is stored (empty for the identity list), `readFrom` the file
// whose bytes are.
void TQZBackupFile::writeFile(const QString& listed, const QString& readFrom, const QByteArray& storedName) {
    try {
        // The record opens with its stored name; if that cannot be written, the backup ends with
        // error 4.
        writeInt(qint32(storedName.size()));
        writeRaw(storedName.constData(), storedName.size());
    } catch (const EBackupFileError&) {
        m_error = 4;
        m_continue = false;
        return;
    }
    QFile in(readFrom);
    // A source that cannot be opened stops the whole backup with error 1, after its name has
    // already been written.
    if (!in.open(QIODevice::ReadOnly)) {
        m_error = 1;
        m_continue = false;
        return;
    }
    const QString dated = listed.isEmpty() ? readFrom : listed;
    try {
        writeInt(qint32(DosDateTime(QFileInfo(dated).lastModified())));
    } catch (const EBackupFileError&) {
        m_error = 4;
        m_continue = false;
        return;
    }
    // An empty file still gets one segment: the magic and a zero length. A file needs more than
    // one segment only when the volume fills mid-file; writeSegment then opens the next volume and
    // returns true, and the loop continues there.
    do {
        if (!writeSegment(in, dated))
            break;
    } while (m_continue && !in.atEnd());
}

// One segment of the current file. False when no further segment can follow.
bool TQZBackupFile::writeSegment(QIODevice& in, const QString& listed) {
    if (!m_z)
        m_z = std::make_unique<TZStreams>();
    const int level = zlibLevel(CompressionLevel);
    // The deflate stream is made on first use and remade only when CompressionLevel changes.
    // Window 15 makes zlib-wrapped output, which the inflateInit2(…, 15) of a restore reads.
    if (!m_z->DeflateReady || m_z->Level != level) {
        if (m_z->DeflateReady)
            deflateEnd(&m_z->Deflate);
        m_z->Deflate = z_stream{};
        m_z->DeflateReady = deflateInit2(&m_z->Deflate, level, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
        m_z->Level = level;
    }
    m_inBuffer.resize(BlockSize);
    m_outBuffer.resize(BlockSize);
    try {
        // True when this segment starts a volume; without the check below, a volume too small for
        // even one block would end at once and ask for the next disk again and again.
        const bool freshVolume = m_outPos == 0;
        bool wroteBlock = false;
        writeRaw(kMagic.constData(), 4);
        // A block is written only while the volume is short of MaxSize − kVolumeReserve, so that a
        // full block, its length, the segment's end and the volume record still fit after it.
        while (m_continue && !in.atEnd() && (m_limit == 0 || m_outPos < m_limit - kVolumeReserve)) {
            const qint64 n = in.read(m_inBuffer.data(), BlockSize);
            if (n < 0) {
                m_error = 1;
                m_continue = false;
                break;
            }
            if (n == 0)
                break;
            // m_done counts source bytes read, matching the total built from source sizes.
            m_done += n;
            z_stream& z = m_z->Deflate;
            // Each block is compressed on its own from a reset stream, so a restore inflates any
            // block without needing the blocks before it.
            if (!m_z->DeflateReady || deflateReset(&z) != Z_OK) {
                m_error = 6;
                m_continue = false;
                break;
            }
            z.next_in = reinterpret_cast<Bytef*>(m_inBuffer.data());
            z.avail_in = uInt(n);
            z.next_out = reinterpret_cast<Bytef*>(m_outBuffer.data());
            z.avail_out = uInt(BlockSize);
            // With Z_FINISH and one block of output room, Z_STREAM_END means the packed data fit.
            // Z_OK or Z_BUF_ERROR means they did not, and the block is stored raw.
            const int rc = deflate(&z, Z_FINISH);
            if (rc == Z_STREAM_END) {
                // A packed block's length is positive; a raw block's is negative, so 4,096 raw
                // bytes are written as −4096.
                const qint64 packed = BlockSize - z.avail_out;
                writeInt(qint32(packed));
                writeRaw(m_outBuffer.constData(), packed);
            } else if (rc == Z_OK || rc == Z_BUF_ERROR) {
                // It does not shrink into a block: the bytes as they are.
                writeInt(qint32(-n));
                writeRaw(m_inBuffer.constData(), n);
            } else {
                m_error = 6;
                m_continue = false;
                break;
            }
            wroteBlock = true;
            QCoreApplication::processEvents();
            progress(listed, percent());
        }
        // A zero length closes the segment, whether the file ended or the volume filled.
        writeInt(0);
        if (!m_continue || in.atEnd())
            return m_continue;
        // The volume is full.
        if (freshVolume && !wroteBlock)
            throw EBackupFileError(kCannotWriteArchive); // a volume too small for one block
        ++m_volume;
        // The record carries the next volume's number in three digits: moving to volume 2 writes
        // "NEXT:DISK002".
        const QByteArray record = kNextDisk + QByteArray::number(m_volume).rightJustified(3, '0');
        writeInt(qint32(record.size()));
        writeRaw(record.constData(), record.size());
        // The finished volume is no longer written to; openVolume sets m_out again once the user
        // has supplied the next disk.
        m_out = nullptr;
        needDisk(m_volume);
        if (!m_continue)
            return false;
        openVolume();
        return true;
    } catch (const EBackupFileError&) {
        m_error = 4;
        m_continue = false;
        return false;
    }
}

// ---------------------------------------------------------------- restore

QByteArray TQZBackupFile::readExact(qint64 size) {
    // Returns exactly `size` bytes or throws; a size of zero or less returns empty without
    // reading.
    QByteArray bytes;
    if (size > 0) {
        // Never more than the archive still holds.
        if (!m_in->isSequential() && size > m_in->size() - m_in->pos())
            throw EBackupFileError(kCannotReadArchive);
        bytes = m_in->read(size);
        if (bytes.size() != size)
            throw EBackupFileError(kCannotReadArchive);
    }
    return bytes;
}

qint32 TQZBackupFile::readInt() {
    const QByteArray bytes = readExact(4);
    return qFromLittleEndian<qint32>(bytes.constData());
}

// `older` compares DOS dates, so differences of under two seconds do not count. rmAll always
// writes; rmNoOverwrite writes only missing files; rmNewer writes missing or older targets;
// rmExisting writes only existing ones; rmExistingNewer writes existing ones that are older.
bool TQZBackupFile::decideRestore(const QString& target, quint32 storedDate) const {
    const QFileInfo info(target);
    const bool exists = info.exists();
    const bool older = exists && DosDateTime(info.lastModified()) < storedDate;
    switch (RestoreMode) {
    case rmAll:
        return true;
    case rmNoOverwrite:
        return !exists;
    case rmNewer:
        return !exists || older;
    case rmExisting:
        return exists;
    case rmExistingNewer:
        return exists && older;
    }
    return false;
}

// The volume a "NEXT:DISK" record names, asked for until it is there.
void TQZBackupFile::openNextVolume(const QByteArray& record) {
    // For "NEXT:DISK003" the digits are "003"; they must be exactly three and must name m_volume +
    // 1, and the current file must be at its end.
    const QByteArray digits = record.mid(kNextDisk.size());
    bool ok = false;
    const int number = digits.toInt(&ok);
    // A volume ends with its volume record, which names the volume after it
    // (so a damaged record cannot send the restore round in a loop).
    if (digits.size() != 3 || !ok || number != m_volume + 1 || !m_inFile || !m_in->atEnd())
        throw EBackupFileError(kInvalidArchive);
    m_volume = number;
    m_inFile.reset();
    m_in = nullptr;
    const QString name = VolumeName(m_archiveName, number);
    // The user is asked again until the named volume file exists or the request is cancelled.
    do
        needDisk(number);
    while (m_continue && !QFileInfo::exists(name));
    if (!m_continue)
        return;
    auto file = std::make_unique<QFile>(name);
    if (!file->open(QIODevice::ReadOnly))
        throw EBackupFileError(kCannotReadArchive);
    m_inFile = std::move(file);
    m_in = m_inFile.get();
}

// One segment: into the pending file when it is being restored, else skipped.
// A block is whole or the file is bad: its length is at most a block, and a
// zlib block inflates, completely, to at most a block.
void TQZBackupFile::readSegment(TPending* pending) {
    // out is null when the record is being skipped, either with no pending file or with one that
    // has no File; its blocks are skipped without being inflated.
    QSaveFile* out = pending ? pending->File.get() : nullptr;
    // A bad segment in a file being written throws EBadSegment, which ends that file with error 1;
    // in a skipped record it is an invalid archive.
    if (readExact(4) != kMagic) {
        if (out)
            throw EBadSegment();
        throw EBackupFileError(kInvalidArchive);
    }
    if (!m_z)
        m_z = std::make_unique<TZStreams>();
    // The inflate stream is made once and then only reset, block by block.
    if (!m_z->InflateReady) {
        m_z->Inflate = z_stream{};
        m_z->InflateReady = inflateInit2(&m_z->Inflate, 15) == Z_OK;
    }
    m_outBuffer.resize(BlockSize);
    while (m_continue) {
        const qint32 length = readInt();
        if (length == 0)
            break;
        // A negative length is a raw block of that many bytes.
        const qint64 size = std::abs(qint64(length));
        if (size > BlockSize) {
            if (out)
                throw EBadSegment();
            throw EBackupFileError(kInvalidArchive);
        }
        if (!out) {
            if (m_in->skip(size) != size)
                throw EBackupFileError(kCannotReadArchive);
            QCoreApplication::processEvents();
            continue;
        }
        const QByteArray data = readExact(size);
        qint64 written = 0;
        if (length > 0) {
            z_stream& z = m_z->Inflate;
            if (!m_z->InflateReady || inflateReset(&z) != Z_OK) {
                m_error = 6;
                m_continue = false;
                break;
            }
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
            z.avail_in = uInt(size);
            z.next_out = reinterpret_cast<Bytef*>(m_outBuffer.data());
            z.avail_out = uInt(BlockSize);
            const int rc = inflate(&z, Z_FINISH);
            // The stream must end inside the block and use all of its bytes.
            if (rc != Z_STREAM_END || z.avail_in != 0) {
                m_error = 6;
                m_continue = false;
                break;
            }
            written = BlockSize - z.avail_out;
            if (out->write(m_outBuffer.constData(), written) != written) {
                // m_writeFailed marks a failure to write the target, as distinct from a failure to
                // read the archive.
                m_writeFailed = true;
                throw EBadSegment();
            }
        } else {
            written = size;
            if (out->write(data) != written) {
                m_writeFailed = true;
                throw EBadSegment();
            }
        }
        // m_done counts restored bytes against the header's total of source sizes; percent caps
        // the result at 100.
        m_done += written;
        QCoreApplication::processEvents();
        progress(pending->Target, percent());
    }
}

// The file whose last segment has been read replaces its target.
void TQZBackupFile::finishPending(std::unique_ptr<TPending>& pending) {
    if (!pending)
        return;
    // The pending file is moved out first, so the caller's pointer is empty whatever happens; a
    // skipped record has no File and simply ends.
    std::unique_ptr<TPending> done = std::move(pending);
    if (!done->File)
        return;
    // OnFileRestored sees the staged file before it replaces the target.
    if (OnFileRestored)
        OnFileRestored(this, done->Target, *done->File);
    if (!done->File->commit()) {
        m_writeFailed = true;
        m_error = 1;
        m_continue = false;
        return;
    }
    // The stored date is set after the commit, by opening the target to append, which leaves its
    // content as it is; an invalid stored date leaves the time the commit gave it.
    const QDateTime date = FromDosDateTime(done->Date);
    QFile f(done->Target);
    if (date.isValid() && f.open(QIODevice::Append))
        f.setFileTime(date, QFileDevice::FileModificationTime);
}

bool TQZBackupFile::Restore(const QString& archiveName, const QString& targetFolder) {
    // The target folder gets a closing separator so that base names can be appended: "d:/restore"
    // becomes "d:/restore/". An empty folder means restoring to the stored full paths.
    QString folder = targetFolder;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    m_error = 0;
    m_writeFailed = false;
    m_continue = true;
    m_total = 0;
    m_done = 0;
    m_volume = 1;
    m_archiveName = archiveName;
    m_inFile.reset();
    m_in = nullptr;
    if (archiveName == kStream) {
        if (!InputStream)
            throw EBackupFileError(kCannotReadArchive);
        m_in = InputStream;
    } else {
        // A missing archive file returns false without any error being reported.
        if (!QFileInfo(archiveName).isFile())
            return false;
        auto file = std::make_unique<QFile>(archiveName);
        if (!file->open(QIODevice::ReadOnly))
            throw EBackupFileError(kCannotReadArchive);
        m_inFile = std::move(file);
        m_in = m_inFile.get();
    }

    std::unique_ptr<TPending> pending;
    try {
        // The header: the title is passed over.
        const qint32 titleLength = readInt();
        // The title length must lie between 0 and kMaxTitleLength; the title itself is read and
        // dropped.
        if (titleLength < 0 || titleLength > kMaxTitleLength)
            throw EBackupFileError(kCannotReadArchive);
        readExact(titleLength);
        m_total = qint64(quint32(readInt()));
        const qint32 count = readInt();
        qint64 records = 0; // file records read, the identity list not counted

        while (m_continue) {
            const qint32 length = readInt();
            if (length == 0) {
                // The end: the header's count must be met, and in an archive
                // file nothing may follow the end record.
                if (records != count || (m_inFile && !m_in->atEnd()))
                    throw EBackupFileError(kInvalidArchive);
                break;
            }
            // A negative name length is passed over with nothing read after it.
            if (length < 0)
                continue;
            if (length > MaxNameLength)
                throw EBackupFileError(kInvalidArchive);
            const QByteArray name = readExact(length);
            try {
                // A volume record continues the current file: once the next volume is open, its
                // first segment goes to the same pending file.
                if (name.startsWith(kNextDisk)) {
                    openNextVolume(name);
                    if (m_continue)
                        readSegment(pending.get());
                    continue;
                }
                // A new name means the previous file's segments are complete, so that file is
                // committed before the new record starts.
                finishPending(pending);
                if (!m_continue)
                    break;
                if (name != kFileList)
                    ++records;
                const quint32 date = quint32(readInt());
                pending = std::make_unique<TPending>();
                pending->Date = date;
                bool doRestore = false;
                // The identity list is always read through without being written anywhere: with no
                // target, doRestore stays false.
                if (name != kFileList) {
                    QString target;
                    if (!folder.isEmpty()) {
                        const QString base = SafeBaseName(name);
                        if (base.isEmpty())
                            throw EBackupFileError(kInvalidArchive);
                        target = folder + base;
                    } else {
                        // Back to the stored full path: it must be one.
                        if (SafeBaseName(name).isEmpty())
                            throw EBackupFileError(kInvalidArchive);
                        // Native separators and backslashes both become '/'. The path must then be
                        // absolute and must have no "." or ".." parts.
                        target = QDir::fromNativeSeparators(Gbk::Decode(name))
                                     .replace(QLatin1Char('\\'), QLatin1Char('/'));
                        const QStringList parts = target.split(QLatin1Char('/'));
                        if (!QDir::isAbsolutePath(target) || parts.contains(QStringLiteral("..")) ||
                            parts.contains(QStringLiteral(".")))
                            throw EBackupFileError(kInvalidArchive);
                    }
                    // OnRestoreFile receives the mode's decision with the target and its date. A
                    // file that will be written has its folder created first, and is skipped if
                    // that folder cannot be made.
                    doRestore = decideRestore(target, date);
                    if (OnRestoreFile)
                        OnRestoreFile(this, target, int(date), doRestore);
                    if (doRestore) {
                        const QString dir = QFileInfo(target).absolutePath();
                        QDir().mkpath(dir);
                        doRestore = QFileInfo(dir).isDir();
                    }
                    pending->Target = target;
                }
                if (doRestore) {
                    pending->File = std::make_unique<QSaveFile>(pending->Target);
                    // A target that cannot be opened for writing stops the restore with error 1.
                    if (!pending->File->open(QIODevice::WriteOnly)) {
                        pending.reset();
                        m_writeFailed = true;
                        m_error = 1;
                        m_continue = false;
                        break;
                    }
                }
                readSegment(pending.get());
            } catch (const EBadSegment&) {
                // A bad segment drops the staged file, so its target stays as it was, and ends the
                // restore with error 1.
                pending.reset();
                m_error = 1;
                m_continue = false;
            }
        }
        // The last file is committed only when the walk ended normally; after an error or a
        // cancel, its staged data are discarded.
        if (m_continue)
            finishPending(pending);
        pending.reset();
    } catch (...) {
        pending.reset();
        m_inFile.reset();
        m_in = nullptr;
        throw;
    }
    m_inFile.reset();
    m_in = nullptr;
    // Success needs both no error code and no cancel; a cancelled restore returns false without
    // reporting an error.
    const bool result = m_error == 0 && m_continue;
    progress(QString(), 100);
    if (m_error)
        reportError();
    return result;
}
