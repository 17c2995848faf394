#pragma once
// Where report templates keep their data. A template is a row of
// SYS_PRINT_NAME_TABLE (its key PRINT_INDEX, id PRINT_ID, title PRINT_NAME and
// kind PRINT_TYPE, "M" single-table or "MD" master-detail) plus its template
// stream, which lies either in a file named by the id, without extension, in
// the template folder, or in a row (PRINT_ID, PRINT_TABLE) of a stream table.
//
// Ids are bound into SQL, never pasted, and an id is taken as a file name only
// when it is a bare name of letters and digits. A file is written through a
// temporary file renamed over it, so a failed write keeps the old template.

#include "Fun/QZFunTypes.h"

#include <QByteArray>
#include <QString>

class TQZQuery;

inline const QString kPrintNameTable = QStringLiteral("SYS_PRINT_NAME_TABLE");
// The stream tables the program names: the forms' default and the intake's.
inline const QString kPrintDataTable = QStringLiteral("SYS_PRINT_DATA_TABLE");
inline const QString kPrintArchiveMasterTable = QStringLiteral("SYS_PRINT_ARCHIVE_MASTER_TABLE");
// Kinds of template.
inline const QString kSingleTableTemplate = QStringLiteral("M");
inline const QString kMasterDetailTemplate = QStringLiteral("MD");
// The most templates one key holds.
constexpr int kMaxTemplatesPerKey = 10;
inline const QString kTooManyTemplatesText = QStringLiteral("不能超过10个报表");

// The storage settings a list window hands down: exactly one of the two is set
// (a folder wins when both are).
struct TTemplateStore {
    QString Folder; // files named by PRINT_ID
    QString Table;  // rows of PRINT_ID and PRINT_TABLE
    bool InFolder() const { return !Folder.isEmpty(); }
};

// An id of letters and digits only (ASCII), not empty.
bool IsBareTemplateId(const QString& id);
// True for a stream table of the program.
bool IsTemplateStreamTable(const QString& table);
// The file of a template in folder storage; empty when the id is no bare name.
QString TemplateFilePath(const QString& folder, const QString& id);
// "报表模版文件:" + path + "\r\n" + "没有找到报表模版文件".
QString MissingTemplateFileText(const QString& path);

// The template stream of an id. False with the message to show when there is
// none: a missing file names its path, a missing row says
// "数据库里没有找到报表模版文件".
bool ReadTemplateData(const TTemplateStore& store, const QString& id, QByteArray& bytes, QString& message);
// Writes the stream of an id: the file replaced through a temporary file, or
// the row updated or added. False with "报表模板保存过程发生错误" on failure;
// the old data then stays.
bool WriteTemplateData(const TTemplateStore& store, const QString& id, const QByteArray& bytes,
                       QString& message);
// Deletes the stream of an id (a missing file or row is no failure). False
// with "报表模板删除过程发生错误" when it stays.
bool DeleteTemplateData(const TTemplateStore& store, const QString& id, QString& message);

// The number of templates stored under a key.
int CountTemplates(const QString& printIndex);

// The write rules of every query on SYS_PRINT_NAME_TABLE: a new row's PRINT_ID
// is "BX" + the time (12 wide) and must be unique ("报表模板记录编号重复").
// The arrays are the caller's and must live as long as the query uses them.
void InstallTemplateRecordRules(TQZQuery& query, TCheckDataArray& checks, TInsertDataArray& inserts);
