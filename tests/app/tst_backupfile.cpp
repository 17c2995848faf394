// The backup archive component: its bytes against archives built by hand from
// the format's tables, round trips, volumes, stopping, and damaged archives.

#include "ScriptedUi.h"
#include "app/BackupFileUnit.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <zlib.h>

namespace {

// Four-byte little-endian integer, the form every length, count and date takes in the archive.
QByteArray le(qint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    return QByteArray(b, 4);
}

// Four-byte marker that opens every segment; parse drops a record and stops when it is absent.
const QByteArray kMagic("EC2\0", 4);

// A fixed local moment and its MS-DOS date-time, worked out by hand:
// 2021-06-15 10:20:30 -> (41 << 25) | (6 << 21) | (15 << 16) | (10 << 11) | (20 << 5) | 15.
const QDateTime kStamp(QDate(2021, 6, 15), QTime(10, 20, 30));
// 41 is 2021 minus 1980, and 15 is the 30 seconds halved, since the DOS format keeps seconds in
// two-second steps.
constexpr quint32 kStampDos = (41u << 25) | (6u << 21) | (15u << 16) | (10u << 11) | (20u << 5) | 15u;

// The file is reopened in Append mode after writing, so setFileTime has an open file to work on
// and the contents are kept. A QVERIFY failure here returns only from this helper, with the test
// already marked failed.
void writeFile(const QString& path, const QByteArray& bytes, const QDateTime& stamp = kStamp) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
    f.close();
    QVERIFY(f.open(QIODevice::Append));
    QVERIFY(f.setFileTime(stamp, QFileDevice::FileModificationTime));
}

// Gives the text "<missing>" for a file that cannot be opened; restoreModes compares against it
// when nothing should have been written.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Seeded, so every run produces the same bytes; roundTrip expects blocks of such data to be kept
// stored.
QByteArray randomBytes(int n, quint32 seed) {
    QRandomGenerator gen(seed);
    QByteArray b(n, Qt::Uninitialized);
    for (char& c : b)
        c = char(gen.bounded(256));
    return b;
}

// Repeats one line of mixed text until n bytes are reached, then cuts there; the repetition lets
// each block compress.
QByteArray compressibleBytes(int n) {
    QByteArray b;
    while (b.size() < n)
        b += "员工资料 employee record 0123456789 ";
    return b.left(n);
}

// The archive read back by the format's tables: for one volume, every
// record's name, date, block lengths and data.
struct Record {
    QByteArray Name;
    // The raw 32-bit DOS date-time as stored.
    quint32 Date = 0;
    // Each block's length as written: negative for stored bytes, positive for zlib data.
    QList<qint32> Blocks;
    // Contents after inflating; a block that fails to inflate adds nothing, so the later
    // comparison with the source fails.
    QByteArray Data;
};
struct Parsed {
    QByteArray Title;
    // Total and Count start at -1, a value no real archive's header yields.
    qint32 Total = -1;
    qint32 Count = -1;
    QList<Record> Records;
    // True only when a zero name length is the last four bytes of the input.
    bool Ended = false;
};

// Reads one volume in layout order. The header holds title length and title, total bytes and
// record count. Each record then holds name length, name, DOS date, marker and blocks up to a zero
// length. Reading stops when a zero name length ends the archive or a NEXT:DISK record ends the
// volume. Near the end take returns fewer bytes, and the loops compare the position with the size.
Parsed parse(const QByteArray& a) {
    Parsed p;
    int at = 0;
    auto take = [&](int n) {
        const QByteArray b = a.mid(at, n);
        at += n;
        return b;
    };
    auto num = [&] { return qFromLittleEndian<qint32>(take(4).constData()); };
    p.Title = take(num());
    p.Total = num();
    p.Count = num();
    while (at < a.size()) {
        const qint32 n = num();
        if (n == 0) {
            p.Ended = at == a.size();
            break;
        }
        Record r;
        r.Name = take(n);
        // A volume record ends this volume's data; what follows is in the next volume's file.
        if (r.Name.startsWith("NEXT:DISK"))
            break;
        r.Date = quint32(num());
        if (take(4) != kMagic)
            break;
        for (qint32 l = num(); l != 0 && at < a.size(); l = num()) {
            r.Blocks << l;
            const QByteArray data = take(std::abs(l));
            if (l < 0) {
                r.Data += data;
            } else {
                // Each compressed block inflates into at most BlockSize bytes, the limit a block
                // may hold.
                QByteArray out(TQZBackupFile::BlockSize, '\0');
                uLongf size = uLongf(out.size());
                if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                               reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size())) == Z_OK)
                    r.Data += out.left(int(size));
            }
        }
        p.Records << r;
    }
    return p;
}

// A hand-made archive: header, then the given records, then the end.
QByteArray archive(const QList<QByteArray>& records, const QByteArray& title = {}) {
    // Total bytes are written as 0; the count is the number of records passed in.
    QByteArray a = le(qint32(title.size())) + title + le(0) + le(qint32(records.size()));
    for (const QByteArray& r : records)
        a += r;
    return a + le(0);
}
// Every record built here carries kStampDos, so restored files are expected to bear kStamp.
QByteArray record(const QByteArray& name, const QByteArray& segment) {
    return le(qint32(name.size())) + name + le(qint32(kStampDos)) + segment;
}
// One stored block, written with a negative length. An empty file gets no block, only the marker
// and the terminating zero.
QByteArray plainSegment(const QByteArray& data) {
    return kMagic + (data.isEmpty() ? QByteArray() : le(-qint32(data.size())) + data) + le(0);
}

} // namespace

class TestBackupFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void defaults();
    void dosDateTime();
    void goldenBytes_data();
    void goldenBytes();
    void roundTrip_data();
    void roundTrip();
    void volumes();
    void fileGoneWhileListed();
    void stoppedBackupLeavesNoFile_data();
    void stoppedBackupLeavesNoFile();
    void namesLandInsideTarget_data();
    void namesLandInsideTarget();
    void damage_data();
    void damage();
    void restoreModes_data();
    void restoreModes();
};

void TestBackupFile::defaults() {
    TQZBackupFile b;
    QCOMPARE(b.Version(), QStringLiteral("5.00"));
    // The version cannot be changed: SetVersion leaves it at 5.00.
    b.SetVersion(QStringLiteral("6.00"));
    QCOMPARE(b.Version(), QStringLiteral("5.00"));
    QCOMPARE(b.BackupMode(), bmAll);
    QCOMPARE(b.CompressionLevel, clFastest);
    QCOMPARE(b.RestoreMode, rmAll);
    QCOMPARE(b.MaxSize, 0);
    QVERIFY(!b.SetArchiveFlag && !b.SaveFileID);
    // Choosing incremental mode turns SetArchiveFlag on, and switching back to bmAll leaves it on.
    b.SetBackupMode(bmIncremental);
    QVERIFY(b.SetArchiveFlag);
    b.SetBackupMode(bmAll);
    QVERIFY(b.SetArchiveFlag);
    QCOMPARE(TQZBackupFile::ErrorText(7), QStringLiteral("不能建立临时文件去保存文件标示"));
    // The file's extension is replaced with a three-digit volume number, and dots in folder names
    // are left alone. A name with no extension gets one added, so volume 12 gives data.012.
    QCOMPARE(TQZBackupFile::VolumeName(QStringLiteral("/m/a.b/data.bak"), 2),
             QStringLiteral("/m/a.b/data.002"));
    QCOMPARE(TQZBackupFile::VolumeName(QStringLiteral("/m/a.b/data"), 12), QStringLiteral("/m/a.b/data.012"));
}

void TestBackupFile::dosDateTime() {
    QCOMPARE(TQZBackupFile::DosDateTime(kStamp), kStampDos);
    QCOMPARE(TQZBackupFile::FromDosDateTime(kStampDos), kStamp);
    // two-second resolution; nothing before 1980
    QCOMPARE(TQZBackupFile::DosDateTime(kStamp.addSecs(1)), kStampDos);
    // A date before 1980 comes out as the earliest DOS value, 1980-01-01 00:00: year field 0,
    // month 1, day 1.
    QCOMPARE(TQZBackupFile::DosDateTime(QDateTime(QDate(1970, 1, 1), QTime(0, 0))), (1u << 21) | (1u << 16));
}

// Bytes written from the tables by hand; the 3-byte block is zlib's level-1
// stream of "abc" (header 78 01, fixed-code data, Adler-32 024d0127), kept
// although it is longer than the data since it fits into a block.
void TestBackupFile::goldenBytes_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("segment");
    QTest::newRow("0-byte file, empty title") << QString() << QByteArray() << (kMagic + le(0));
    QTest::newRow("3-byte file, title T")
        << QStringLiteral("T") << QByteArray("abc")
        << (kMagic + le(11) + QByteArray::fromHex("78014b4c4a0600024d0127") + le(0));
}

void TestBackupFile::goldenBytes() {
    QFETCH(QString, title);
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, segment);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("src"));
    const QString file = folder + QStringLiteral("/档案.txt");
    writeFile(file, content);
    TQZBackupFile b;
    b.BackupTitle = title;
    const QString out = dir.filePath(QStringLiteral("out.bak"));
    QVERIFY(b.Backup(folder, out, true));

    // The folder part of the stored name is expected from QFile::encodeName, and the file's own
    // name as the fixed bytes given in hex.
    const QByteArray name = QFile::encodeName(folder) + "/" + QByteArray::fromHex("b5b5b0b8") + ".txt";
    // Layout: title length and Latin-1 title, then total bytes (just the content size, as no
    // identity list is saved) and record count 1. The record and the closing zero name length
    // follow.
    const QByteArray expected = le(qint32(title.size())) + title.toLatin1() + le(qint32(content.size())) +
                                le(1) + le(qint32(name.size())) + name + le(qint32(kStampDos)) + segment +
                                le(0);
    QCOMPARE(readAll(out).toHex(), expected.toHex());
}

void TestBackupFile::roundTrip_data() {
    QTest::addColumn<QList<QByteArray>>("contents");
    QTest::addColumn<QList<QList<int>>>("blocks"); // per file: block lengths, negative for stored
    QTest::addColumn<bool>("saveFileId");
    QTest::newRow("empty folder") << QList<QByteArray>{} << QList<QList<int>>{} << false;
    // Two blocks, the second holding 1 byte (its zlib form is 9 bytes long).
    QTest::newRow("16385 compressible bytes")
        << QList<QByteArray>{compressibleBytes(16385)} << QList<QList<int>>{{0, 9}} << false;
    // Random bytes do not shrink, so the single block is stored: length -16384.
    QTest::newRow("16384 random bytes")
        << QList<QByteArray>{randomBytes(16384, 7)} << QList<QList<int>>{{-16384}} << false;
    // 40000 random bytes split into 16384 + 16384 + 7232. 70000 compressible bytes need five
    // blocks: four full ones and one of 4464 bytes.
    QTest::newRow("several files with the identity list")
        << QList<QByteArray>{QByteArray(), randomBytes(40000, 3), compressibleBytes(70000)}
        // The last random block fits into a block as zlib's stored form (7232
        // bytes and 11 of framing), so it is kept in that form.
        << QList<QList<int>>{{}, {-16384, -16384, 7243}, {0, 0, 0, 0, 0}} << true;
}

void TestBackupFile::roundTrip() {
    QFETCH(QList<QByteArray>, contents);
    QFETCH(QList<QList<int>>, blocks);
    QFETCH(bool, saveFileId);
    ScriptedUi ui;
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("src"));
    QDir().mkpath(src);
    QStringList names;
    for (int i = 0; i < contents.size(); ++i) {
        names << QStringLiteral("Photo%1.JPG").arg(i);
        // odd seconds: the archive keeps dates to two seconds
        writeFile(src + QLatin1Char('/') + names.last(), contents[i], kStamp.addDays(i).addSecs(1));
    }
    TQZBackupFile b;
    b.SaveFileID = saveFileId;
    const QString out = dir.filePath(QStringLiteral("out.bak"));
    QList<int> percents;
    // The last argument is the continue flag, which this test leaves alone.
    b.OnProgress = [&](QObject* sender, const QString&, int percent, bool&) {
        QCOMPARE(sender, &b);
        percents << percent;
    };
    QVERIFY(b.Backup(src, out, true));
    // Even the empty folder reports 0 and then 100, and the percentages never go down.
    QCOMPARE(percents.first(), 0);
    QCOMPARE(percents.last(), 100);
    QVERIFY(std::is_sorted(percents.begin(), percents.end()));

    // The structure, by the tables.
    const Parsed p = parse(readAll(out));
    QVERIFY(p.Ended);
    // Count covers the source files only; the identity list, when saved, is one more record
    // outside the count.
    QCOMPARE(p.Count, qint32(contents.size()));
    qint64 total = 0;
    for (const QByteArray& c : contents)
        total += c.size();
    const int extra = saveFileId ? 1 : 0;
    QCOMPARE(p.Records.size(), contents.size() + extra);
    if (saveFileId) {
        QCOMPARE(p.Records[0].Name, QByteArray("FILE:LIST"));
        const QByteArray list = p.Records[0].Data;
        // The list holds one CRLF-ended line per file: path, tab, DOS date, "=" and size. For
        // Photo1 the 1-second offset vanishes in the two-second date, so its date equals
        // DosDateTime(kStamp.addDays(1)).
        QCOMPARE(list.count("\r\n"), contents.size());
        QVERIFY(list.contains(QFile::encodeName(src) + "/Photo1.JPG\t" +
                              QByteArray::number(TQZBackupFile::DosDateTime(kStamp.addDays(1))) +
                              "=40000\r\n"));
        // Total counts the list's bytes along with the files' bytes.
        total += list.size();
    }
    QCOMPARE(qint64(p.Total), total);
    // In the order the folder lists them; names keep their case.
    QSet<int> seen;
    for (int n = extra; n < p.Records.size(); ++n) {
        const Record& r = p.Records[n];
        QVERIFY(r.Name.startsWith(QFile::encodeName(src) + "/Photo") && r.Name.endsWith(".JPG"));
        // The index comes from the name: skip "/Photo" (6 characters) and drop ".JPG" (4), so
        // Photo2.JPG gives 2. seen rejects an index met twice, which makes the check independent
        // of record order.
        const int i = r.Name.mid(r.Name.lastIndexOf("/Photo") + 6).chopped(4).toInt();
        QVERIFY(!seen.contains(i));
        seen.insert(i);
        QCOMPARE(r.Data, contents[i]);
        QCOMPARE(r.Blocks.size(), blocks[i].size());
        for (int k = 0; k < r.Blocks.size(); ++k) {
            // Nonzero expectations must match exactly; a zero accepts any compressed length below
            // BlockSize.
            if (blocks[i][k] < 0 || blocks[i][k] > 0)
                QCOMPARE(r.Blocks[k], blocks[i][k]);
            else
                QVERIFY(r.Blocks[k] > 0 && r.Blocks[k] < TQZBackupFile::BlockSize);
        }
    }

    // Back into another folder: same bytes, names and dates (to 2 s); the
    // identity list is not written back.
    const QString target = dir.filePath(QStringLiteral("restored"));
    QVERIFY(b.Restore(out, target));
    QStringList restored = QDir(target).entryList(QDir::Files);
    restored.sort();
    QCOMPARE(restored, names);
    for (int i = 0; i < contents.size(); ++i) {
        const QString path = target + QLatin1Char('/') + names[i];
        QCOMPARE(readAll(path), contents[i]);
        // The dates come back as kStamp.addDays(i) because the odd second was dropped when stored.
        QCOMPARE(QFileInfo(path).lastModified(), kStamp.addDays(i));
    }
    // An empty Shown list means no message appeared during backup or restore.
    QVERIFY(ui.Shown.isEmpty());
}

// Volumes: a block is begun only while the volume holds fewer than MaxSize -
// 16484 bytes; each full volume ends with "NEXT:DISK" and its successor's
// number, and the next one begins with the continuing segment.
void TestBackupFile::volumes() {
    ScriptedUi ui;
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("src"));
    const QByteArray big = randomBytes(100000, 11);
    writeFile(src + QStringLiteral("/big.bin"), big);
    writeFile(src + QStringLiteral("/small.txt"), "small");
    TQZBackupFile b;
    // The 36484 limit leaves a 20000-byte threshold. After the header and one 16388-byte stored
    // block (length plus data) a volume is still below it; after two it is not. The 100000 bytes
    // make 7 blocks, six of 16384 and one of 1696, so the volumes hold 2, 2, 2 and 1 of them.
    b.MaxSize = 16484 + 20000; // two stored blocks a volume
    QList<int> disks;
    // Records the volume numbers asked for and leaves the flag untouched.
    b.OnNeedDisk = [&](QObject*, quint16 disk, bool&) { disks << disk; };
    const QString out = dir.filePath(QStringLiteral("vol.bak"));
    QVERIFY(b.Backup(src, out, true));
    QCOMPARE(b.MaxSize, 16484 + 20000); // the caller's limit survives
    QCOMPARE(disks, (QList<int>{2, 3, 4}));
    for (int k = 2; k <= 4; ++k)
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("vol.00%1").arg(k))));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("vol.005"))));
    const QByteArray first = readAll(out);
    // The first volume ends with the segment's closing zero and then a 12-character volume record:
    // "NEXT:DISK" plus the three-digit number 002.
    QVERIFY(first.endsWith(le(0) + le(12) + "NEXT:DISK002"));
    // Volume 2 continues big.bin directly: the marker and another full stored block, with no name
    // or date before them.
    QVERIFY(readAll(dir.filePath(QStringLiteral("vol.002"))).startsWith(kMagic + le(-16384)));

    // Restored through the same event; without it the OK/Cancel box asks.
    disks.clear();
    const QString target = dir.filePath(QStringLiteral("t1"));
    QVERIFY(b.Restore(out, target));
    QCOMPARE(disks, (QList<int>{2, 3, 4}));
    QCOMPARE(readAll(target + QStringLiteral("/big.bin")), big);
    QCOMPARE(readAll(target + QStringLiteral("/small.txt")), QByteArray("small"));

    b.OnNeedDisk = nullptr;
    // Two disks are confirmed and the third declined, so the restore stops before volume 4, which
    // holds big.bin's last block, and returns false.
    ui.OkCancelAnswers = {true, true, false};
    const QString target2 = dir.filePath(QStringLiteral("t2"));
    QVERIFY(!b.Restore(out, target2));
    QCOMPARE(ui.OkCancelTexts,
             (QStringList{QStringLiteral("请插入一个空白的磁盘2并且按《确定》按钮继续。"),
                          QStringLiteral("请插入一个空白的磁盘3并且按《确定》按钮继续。"),
                          QStringLiteral("请插入一个空白的磁盘4并且按《确定》按钮继续。")}));
    // The interrupted file is not left cut.
    QVERIFY(!QFileInfo::exists(target2 + QStringLiteral("/big.bin")));
    QVERIFY(ui.Shown.isEmpty());

    // A volume ends with its volume record, and the record names the next
    // volume: bytes after it, or a record that sends the restore back to a
    // volume already read, are damage.
    b.OnNeedDisk = [](QObject*, quint16, bool&) {};
    const QString second = dir.filePath(QStringLiteral("vol.002"));
    const QByteArray volume2 = readAll(second);
    for (const QByteArray& damaged : {volume2 + "x", volume2.chopped(3) + "002"}) {
        QFile f(second);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(damaged);
        f.close();
        QString raised;
        try {
            // Restore is expected to raise here; raised stays empty if it does not.
            b.Restore(out, dir.filePath(QStringLiteral("t3")));
        } catch (const EBackupFileError& e) {
            raised = e.Message();
        }
        QCOMPARE(raised, QStringLiteral("无效的备份文件"));
    }
}

// A file that goes between listing and storing has no record; the header
// counts the records there are, so the archive restores.
void TestBackupFile::fileGoneWhileListed() {
    ScriptedUi ui;
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("src"));
    writeFile(src + QStringLiteral("/a.txt"), "aaa");
    writeFile(src + QStringLiteral("/b.txt"), "bbb");
    writeFile(src + QStringLiteral("/c.txt"), "ccc");
    TQZBackupFile b;
    b.BackupTitle = QStringLiteral("标题");
    bool first = true;
    // std::exchange makes the removal happen on the first progress call only.
    b.OnProgress = [&](QObject*, const QString&, int, bool&) {
        if (std::exchange(first, false))
            QVERIFY(QFile::remove(src + QStringLiteral("/b.txt")));
    };
    const QString out = dir.filePath(QStringLiteral("out.bak"));
    QVERIFY(b.Backup(src, out, true));
    const Parsed p = parse(readAll(out));
    QVERIFY(p.Ended);
    // The title is compared as its stored bytes, not as text.
    QCOMPARE(p.Title, QByteArray::fromHex("b1eacce2"));
    // Count and records both say 2: the removed b.txt leaves no trace.
    QCOMPARE(p.Count, 2);
    QCOMPARE(p.Records.size(), 2);
    const QString target = dir.filePath(QStringLiteral("t"));
    // A null callback is accepted during restore.
    b.OnProgress = nullptr;
    QVERIFY(b.Restore(out, target));
    QCOMPARE(QDir(target).entryList(QDir::Files), (QStringList{"a.txt", "c.txt"}));
    QVERIFY(ui.Shown.isEmpty());
}

// A backup that is stopped (through OnProgress or at the disk request) or
// fails leaves no archive and no volume behind, and an older archive of the
// same name stays as it was.
void TestBackupFile::stoppedBackupLeavesNoFile_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("stop button") << "progress" << QStringList{};
    QTest::newRow("disk declined") << "disk" << QStringList{};
    QTest::newRow("unreadable source") << "unreadable" << QStringList{"error: 不能读文件"};
}

void TestBackupFile::stoppedBackupLeavesNoFile() {
    QFETCH(QString, how);
    QFETCH(QStringList, shown);
    ScriptedUi ui;
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("src"));
    writeFile(src + QStringLiteral("/a.bin"), randomBytes(60000, 5));
    writeFile(src + QStringLiteral("/b.bin"), randomBytes(60000, 6));
    const QString out = dir.filePath(QStringLiteral("old.bak"));
    writeFile(out, "older archive");
    TQZBackupFile b;
    int calls = 0;
    if (how == QLatin1String("progress"))
        b.OnProgress = [&](QObject*, const QString&, int, bool& carryOn) {
            // Clearing the flag on the third report stops the backup.
            if (++calls == 3)
                carryOn = false;
        };
    if (how == QLatin1String("disk")) {
        // At this limit the two 60000-byte random files need several volumes. The first disk
        // request is accepted, so the backup goes on into volume 2; the second request is
        // declined.
        b.MaxSize = 16484 + 20000;
        ui.OkCancelAnswers = {true, false};
    }
    if (how == QLatin1String("unreadable")) // its bytes are to come from a file that is gone
        b.StandIns.insert(src + QStringLiteral("/b.bin"), dir.filePath(QStringLiteral("gone")));
    QVERIFY(!b.Backup(src, out, true));
    QCOMPARE(ui.Texts(), shown);
    // The earlier archive keeps its bytes. Hidden files are listed as well, which shows no
    // leftover volume or other file beside it.
    QCOMPARE(readAll(out), QByteArray("older archive"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.bak"});
}

// Stored names are cut to their base name, so nothing lands outside the target.
void TestBackupFile::namesLandInsideTarget_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("parent") << QByteArray("../evil");
    QTest::newRow("backslashes") << QByteArray("x\\..\\evil");
    QTest::newRow("absolute") << QByteArray("/tmp/x/evil");
}

void TestBackupFile::namesLandInsideTarget() {
    QFETCH(QByteArray, stored);
    ScriptedUi ui;
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.bak"));
    // One stored record whose name carries folder parts.
    writeFile(a, archive({record(stored, plainSegment("evil bytes"))}));
    const QString target = dir.filePath(QStringLiteral("deep/target"));
    TQZBackupFile b;
    // Restore creates the missing deep/target folder and writes only the base name "evil" there.
    QVERIFY(b.Restore(a, target));
    QCOMPARE(readAll(target + QStringLiteral("/evil")), QByteArray("evil bytes"));
    // The file takes the record's date, kStampDos, which reads back as kStamp.
    QCOMPARE(QFileInfo(target + QStringLiteral("/evil")).lastModified(), kStamp);
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("deep/evil"))));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("evil"))));
}

// Damage is an error: an exception with the component's text, or false with
// the error reported; never a crash, and never a file cut short.
void TestBackupFile::damage_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("raised"); // the exception's text, or empty
    QTest::addColumn<QStringList>("shown");
    const QByteArray good = record("ok.txt", plainSegment("fine"));
    const QByteArray z = QByteArray::fromHex("78014b4c4a0600024d0127"); // "abc"
    // A record that would be restored and has a wrong marker makes Restore report a read error and
    // return false. The same fault in the FILE:LIST record, which is not restored as a file,
    // raises the invalid-archive exception instead.
    QTest::newRow("bad magic, restored file")
        << archive({record("a.txt", "EC3" + QByteArray(1, '\0') + le(0))}) << QString()
        << QStringList{"error: 不能读文件"};
    QTest::newRow("bad magic, skipped record") << archive({record("FILE:LIST", "XXXX" + le(0))})
                                               << QStringLiteral("无效的备份文件") << QStringList{};
    // A stored block of 16385 bytes, one over the block size, is reported as a read error.
    QTest::newRow("block longer than 16384")
        << archive({record("a.txt", kMagic + le(-16385) + QByteArray(16385, 'x') + le(0))}) << QString()
        << QStringList{"error: 不能读文件"};
    // 16385 "y" bytes compress at level 1 into far fewer than 1000 bytes. The stream is valid but
    // inflates to one byte more than a block may hold.
    QTest::newRow("inflates past 16384") << archive({record("a.txt", [] {
        QByteArray out(1000, '\0');
        uLongf size = uLongf(out.size());
        const QByteArray big(16385, 'y');
        compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(big.data()),
                  uLong(big.size()), 1);
        return kMagic + le(qint32(size)) + out.left(int(size)) + le(0);
    }())}) << QString() << QStringList{"error: 压缩错误"};
    // The declared length stays 11, but the last two bytes of the stream, which belong to its
    // Adler-32 checksum, are replaced.
    QTest::newRow("zlib bytes damaged")
        << archive({record("a.txt", kMagic + le(11) + z.left(9) + "zz" + le(0))}) << QString()
        << QStringList{"error: 压缩错误"};
    // chopped(4) removes the closing zero name length, so the input ends three bytes into a block
    // declared as 10.
    QTest::newRow("truncated in a block")
        << archive({good, record("a.txt", kMagic + le(-10) + "abc")}).chopped(4)
        << QStringLiteral("不能读备份的文件") << QStringList{};
    QTest::newRow("truncated before the end")
        << archive({good}).chopped(4) << QStringLiteral("不能读备份的文件") << QStringList{};
    QTest::newRow("name longer than 4096") << archive({record(QByteArray(4097, 'n'), plainSegment("x"))})
                                           << QStringLiteral("无效的备份文件") << QStringList{};
    // A header with an empty title, total 0 and count 1, followed by a name length of -5 and more
    // of the same.
    QTest::newRow("negative lengths to the end") << (le(0) + le(0) + le(1) + le(-5) + le(-5) + le(-5))
                                                 << QStringLiteral("不能读备份的文件") << QStringList{};
    // Two bytes cannot hold even the 4-byte title length.
    QTest::newRow("header cut") << QByteArray("\x02\0", 2) << QStringLiteral("不能读备份的文件")
                                << QStringList{};
    // A name of just "/" leaves nothing once cut to its base name.
    QTest::newRow("empty name") << archive({good, le(1) + "/" + le(0) + plainSegment("x")})
                                << QStringLiteral("无效的备份文件") << QStringList{};
    // A name whose base part is ".." is refused.
    QTest::newRow("dot dot") << archive({record("x/..", plainSegment("x"))})
                             << QStringLiteral("无效的备份文件") << QStringList{};
    QTest::newRow("NUL in name") << archive({record(QByteArray("a\0b", 3), plainSegment("x"))})
                                 << QStringLiteral("无效的备份文件") << QStringList{};
    QTest::newRow("journal name") << archive({record("VIRurevuduRozuVudu.sqlite-journal", plainSegment("x"))})
                                  << QStringLiteral("无效的备份文件") << QStringList{};
    // The volume record name has the right length, 12, but "abc" in place of a number.
    QTest::newRow("bad volume record") << archive({good, le(12) + "NEXT:DISKabc" + plainSegment("x")})
                                       << QStringLiteral("无效的备份文件") << QStringList{};
    // The header's count and the end of the file are checked: records that
    // end early, or bytes after the end record, are no whole archive.
    QByteArray shortOfCount = archive({good});
    // With an empty title the count sits at byte offset 8, after the title length and the total;
    // here it claims 2 while one record follows.
    shortOfCount.replace(8, 4, le(2));
    QTest::newRow("records short of the count")
        << shortOfCount << QStringLiteral("无效的备份文件") << QStringList{};
    QByteArray pastCount = archive({good, record("b.txt", plainSegment("fine"))});
    // Here the count claims 1 while two records follow.
    pastCount.replace(8, 4, le(1));
    QTest::newRow("records past the count") << pastCount << QStringLiteral("无效的备份文件") << QStringList{};
    QTest::newRow("bytes after the end")
        << archive({good}) + "x" << QStringLiteral("无效的备份文件") << QStringList{};
    QTest::newRow("a second archive after the end")
        << archive({good}) + archive({good}) << QStringLiteral("无效的备份文件") << QStringList{};
}

void TestBackupFile::damage() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, raised);
    QFETCH(QStringList, shown);
    ScriptedUi ui;
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.bak"));
    writeFile(a, bytes);
    const QString target = dir.filePath(QStringLiteral("t"));
    TQZBackupFile b;
    QString text;
    bool result = true;
    try {
        // Restore may either return false or raise. Both paths end with result false, and text
        // holds a message only when it raised.
        result = b.Restore(a, target);
    } catch (const EBackupFileError& e) {
        text = e.Message();
        result = false;
    }
    QCOMPARE(text, raised);
    QVERIFY(!result);
    QCOMPARE(ui.Texts(), shown);
    // Nothing but whole files: "ok.txt" when it came before the damage.
    for (const QString& f : QDir(target).entryList(QDir::Files | QDir::Hidden))
        QCOMPARE(f + QLatin1Char('=') + readAll(target + QLatin1Char('/') + f), f + QStringLiteral("=fine"));
}

void TestBackupFile::restoreModes_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("existing"); // "none", "older", "newer"
    QTest::addColumn<bool>("written");
    // Each row gives a restore mode, how an existing f.txt is dated against the archived kStamp,
    // and whether the archived contents must end up in it. rmAll overwrites even a newer file, and
    // rmNoOverwrite writes only when none exists. rmNewer writes when none exists or the existing
    // one is older. rmExisting writes only over an existing file, and rmExistingNewer only over an
    // existing older one.
    const QList<std::tuple<int, QString, bool>> rows{
        {rmAll, "newer", true},           {rmNoOverwrite, "none", true},     {rmNoOverwrite, "older", false},
        {rmNewer, "older", true},         {rmNewer, "newer", false},         {rmNewer, "none", true},
        {rmExisting, "none", false},      {rmExisting, "newer", true},       {rmExistingNewer, "none", false},
        {rmExistingNewer, "older", true}, {rmExistingNewer, "newer", false},
    };
    for (const auto& [mode, existing, written] : rows)
        QTest::addRow("mode %d, %s", mode, qPrintable(existing)) << mode << existing << written;
}

void TestBackupFile::restoreModes() {
    QFETCH(int, mode);
    QFETCH(QString, existing);
    QFETCH(bool, written);
    ScriptedUi ui;
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.bak"));
    // The stored name uses backslashes, and f.txt is the base name expected in the target.
    writeFile(a, archive({record("c:\\data\\f.txt", plainSegment("archived"))}));
    const QString target = dir.filePath(QStringLiteral("t"));
    if (existing != QLatin1String("none"))
        writeFile(target + QStringLiteral("/f.txt"), "present",
                  existing == QLatin1String("older") ? kStamp.addDays(-1) : kStamp.addDays(1));
    TQZBackupFile b;
    b.RestoreMode = TRestoreMode(mode);
    // Restore returns true whether the file is written or skipped.
    QVERIFY(b.Restore(a, target));
    const QByteArray expected = written
                                    ? QByteArray("archived")
                                    : QByteArray(existing == QLatin1String("none") ? "<missing>" : "present");
    QCOMPARE(readAll(target + QStringLiteral("/f.txt")), expected);
}

// QTEST_MAIN supplies main(); the moc include below is needed because TestBackupFile declares
// Q_OBJECT in this .cpp.
QTEST_MAIN(TestBackupFile)
#include "tst_backupfile.moc"
