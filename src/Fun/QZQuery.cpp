#include "Fun/QZQuery.h"

#include "Fun/QZFun.h"
#include "Fun/Shared.h"
#include "platform/Numbers.h"
#include "platform/Tag.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/DbErrors.h"
#include "platform/db/SqlText.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSet>
#include <QTextEdit>
#include <QWidget>
#include <cmath>

namespace {

// Ids of rule "T" handed out in this run, so two stamps of one second differ.
QSet<QString>& handedOutIds() {
    static QSet<QString> ids;
    return ids;
}

bool isNumericKind(TFieldType t) {
    return t == ftInteger || t == ftFloat || t == ftCurrency || t == ftBoolean;
}

} // namespace

TQZQuery::TQZQuery(QWidget* owner) : m_owner(owner), m_saveQuery(std::make_unique<TQuery>()) {
    Owner = owner;
    m_saveQuery->RequestLive = true;
    m_saveQuery->UpdateObject = &m_saveUpdateSql;
    m_saveQuery->ParamCheck = false;
    m_saveQuery->SetCachedUpdates(true);
}

TQZQuery::~TQZQuery() {
    try {
        m_saveQuery->Close();
        TQuery::Close();
    } catch (...) {
    }
}

void TQZQuery::SetTableName(const QString& name) {
    if (name == m_tableName)
        return;
    m_tableName = name;
    SQL = QStringList{QStringLiteral("SELECT  *  FROM  ") + name};
}

void TQZQuery::SetStatusEditValue(const QString& status) {
    if (!m_allowedStatuses)
        m_allowedStatuses.emplace();
    m_allowedStatuses->append(status);
}

void TQZQuery::SetStatusEditEndValue(const QString& status) {
    if (!m_blockingStatuses)
        m_blockingStatuses.emplace();
    m_blockingStatuses->append(status);
}

// ---------------------------------------------------------------- record handlers

void TQZQuery::installHandlers() {
    if (m_handlersInstalled)
        return;
    m_windowBeforeInsert = std::move(BeforeInsert);
    m_windowBeforeEdit = std::move(BeforeEdit);
    m_windowAfterOpen = std::move(AfterOpen);
    m_windowAfterScroll = std::move(AfterScroll);
    m_windowBeforePost = std::move(BeforePost);
    m_windowOnUpdateError = std::move(OnUpdateError);
    BeforeInsert = [this](TDataSet* ds) { CheckBeforeInsert(ds); };
    BeforeEdit = [this](TDataSet* ds) { CheckBeforeEdit(ds); };
    AfterOpen = [this](TDataSet* ds) { ChainAfterOpen(ds); };
    AfterScroll = [this](TDataSet* ds) { ChainAfterScroll(ds); };
    BeforePost = [this](TDataSet* ds) { ChainBeforePost(ds); };
    OnUpdateError = [this](TDataSet* ds, const EDatabaseError& e, TUpdateKind k, TUpdateAction& a) {
        RecoverUpdateError(ds, e, k, a);
    };
    m_handlersInstalled = true;
}

void TQZQuery::CheckBeforeInsert(TDataSet* ds) {
    checkMasterForAppend();
    if (!QuietChange)
        FocusActiveControl();
    if (m_windowBeforeInsert)
        m_windowBeforeInsert(ds);
}

void TQZQuery::CheckBeforeEdit(TDataSet* ds) {
    if (QuietChange) {
        setActiveColor(false);
    } else {
        checkOwnStatusForEdit();
        checkMasterForEdit();
        FocusActiveControl();
    }
    // Remember the tested values, so an unchanged record is not checked for uniqueness.
    if (m_checkData)
        for (TCheckData& rule : *m_checkData) {
            if (!FindField(rule.KeyField) || rule.SqlPrefix.trimmed().isEmpty())
                continue;
            for (TCheckFieldsData& c : rule.Fields)
                if (!c.FieldName.isEmpty() && !c.ColumnName.isEmpty())
                    if (TField* f = FindField(c.FieldName))
                        c.OldValue = f->AsString();
        }
    if (m_windowBeforeEdit)
        m_windowBeforeEdit(ds);
}

void TQZQuery::ChainAfterOpen(TDataSet* ds) {
    if (m_windowAfterOpen)
        m_windowAfterOpen(ds);
}

void TQZQuery::ChainAfterScroll(TDataSet* ds) {
    if (!m_refreshing && m_windowAfterScroll)
        m_windowAfterScroll(ds);
}

void TQZQuery::ChainBeforePost(TDataSet* ds) {
    if (!m_ownWrite && m_windowBeforePost)
        m_windowBeforePost(ds);
}

void TQZQuery::RecoverUpdateError(TDataSet* ds, const EDatabaseError& e, TUpdateKind kind,
                                  TUpdateAction& action) {
    if (m_windowOnUpdateError)
        m_windowOnUpdateError(ds, e, kind, action);
    if (!IsEmpty()) {
        NotEdit = true;
        Edit(); // back into edit, QuietChange kept, no new edit values (Edit clears NotEdit)
    }
}

// ---------------------------------------------------------------- status rules

bool TQZQuery::refusedBy(const QString& status) const {
    if (status.trimmed().isEmpty())
        return false;
    if (m_blockingStatuses)
        return m_blockingStatuses->contains(status);
    if (m_allowedStatuses)
        return !m_allowedStatuses->contains(status);
    return false;
}

namespace {
QString statusOf(const TDataSet* ds) {
    const TField* f = ds->FindField(QStringLiteral("STATUS"));
    return f ? f->AsString() : QString();
}
[[noreturn]] void refuse(const QString& message) {
    ShowInfoBox(message);
    throw EAbort();
}
} // namespace

void TQZQuery::checkOwnStatusForEdit() {
    if (!ActiveStatus)
        return;
    const QString s = statusOf(this);
    if (refusedBy(s))
        refuse(QStringLiteral("状态为： “ ") + s + QStringLiteral(" ”  ") + QStringLiteral("的记录不能编辑"));
}

void TQZQuery::checkOwnStatusForDelete() {
    if (!ActiveStatus || QuietChange)
        return;
    const QString s = statusOf(this);
    if (s.trimmed().isEmpty())
        return;
    if (m_blockingStatuses) {
        if (m_blockingStatuses->contains(s))
            refuse(QStringLiteral("状态为：  “ ") + s + QStringLiteral(" ”  ") +
                   QStringLiteral(" 的记录不能删除"));
    } else if (m_allowedStatuses && !m_allowedStatuses->contains(s)) {
        refuse(QStringLiteral("状态为： “ ") + s + QStringLiteral(" ”  ") +
               QStringLiteral(" 的记录不能删除"));
    }
}

// The texts of a refusal by the master's status: with and without a subject
// word (StatusMsg), for a blocking and for a missing allowed status.
struct MasterRefusal {
    const char* blockedWord;
    const char* blocked;
    const char* notAllowedWord;
    const char* notAllowed;
};

void TQZQuery::checkMaster(const MasterRefusal& texts) {
    TQZQuery* m = QyMaster;
    if (!m->ActiveStatus)
        return;
    const QString s = statusOf(m);
    if (s.trimmed().isEmpty())
        return;
    const bool blocked = m->m_blockingStatuses && m->m_blockingStatuses->contains(s);
    const bool notAllowed =
        !m->m_blockingStatuses && m->m_allowedStatuses && !m->m_allowedStatuses->contains(s);
    if (!blocked && !notAllowed)
        return;
    // The texts hold %1 for the status; a subject word goes in front.
    const char* pattern = blocked ? (StatusMsg.isEmpty() ? texts.blocked : texts.blockedWord)
                                  : (StatusMsg.isEmpty() ? texts.notAllowed : texts.notAllowedWord);
    const QString text = QString::fromUtf8(pattern);
    const int at = text.indexOf(QLatin1String("%1"));
    refuse((StatusMsg.isEmpty() ? QString() : StatusMsg) + text.left(at) + s + text.mid(at + 2));
}

void TQZQuery::checkMasterForAppend() {
    if (!QyMaster)
        return;
    if (QyMaster->IsEmpty())
        refuse(QStringLiteral("主数据库页面没有数据纪录，从数据页面不能有新的纪录"));
    checkMaster({"的状态是 “%1 ” , 不能增加新的记录", "主档纪录状态为：  “%1 ”  的从档不能增加新记录",
                 "的状态是 “ %1 ” , 不能增加新的记录", "主档纪录状态为： “ %1 ”的从档不能增加新记录"});
}

void TQZQuery::checkMasterForEdit() {
    if (!QyMaster)
        return;
    checkMaster({"的状态是 “%1 ” , 不能修改记录", "主档纪录状态为：  “%1 ”  的记录不能编辑",
                 "的状态是 “ %1 ” , 不能修改记录", "主档纪录状态为： “ %1 ”的记录不能编辑"});
}

void TQZQuery::checkMasterForDelete() {
    TQZQuery* m = QyMaster;
    if (!m || !m->ActiveStatus)
        return;
    const QString s = statusOf(m);
    if (m->refusedBy(s))
        refuse(StatusMsg.isEmpty()
                   ? QStringLiteral("主档纪录状态为： “ ") + s + QStringLiteral(" ”  ") +
                         QStringLiteral(" 的记录不能删除")
                   : StatusMsg + QStringLiteral("的状态是 “ ") + s + QStringLiteral(" ” , 该记录不能删除"));
}

// ---------------------------------------------------------------- helpers

void TQZQuery::setActiveColor(bool on) {
    if (QZDS)
        QZDS->SetActiveColor(on);
}

void TQZQuery::enableGrids() {
    const bool editing = State() == dsEdit || State() == dsInsert;
    if (DBGride && DBGride->GridTag() != 1 && DBGride->GridWidget())
        DBGride->GridWidget()->setEnabled(!editing);
    if (DBNGride && DBNGride->GridTag() != 1 && DBNGride->GridWidget())
        DBNGride->GridWidget()->setEnabled(!editing);
}

void TQZQuery::recomputeFooters(bool toggleControls) {
    if (!DBNGride || State() == dsEdit || State() == dsInsert || !DBNGride->FooterSumsActive())
        return;
    TBookmark mark = GetBookmark();
    if (toggleControls)
        DisableControls();
    m_refreshing = true;
    try {
        DBNGride->RecomputeFooters();
        if (BookmarkValid(mark))
            GotoBookmark(mark);
    } catch (...) {
        m_refreshing = false;
        if (toggleControls)
            EnableControls();
        throw;
    }
    m_refreshing = false;
    if (toggleControls)
        EnableControls();
}

void TQZQuery::takeOldValues() {
    m_oldValues.clear();
    for (int i = 0; i < FieldCount(); ++i)
        m_oldValues << Fields(i)->AsString();
}

void TQZQuery::FocusActiveControl() {
    if (QuietChange || ActiveControl.isEmpty() || !m_owner)
        return;
    QWidget* w = m_owner->findChild<QWidget*>(ActiveControl);
    if (w && TagOf(w) != 5)
        w->setFocus();
}

void TQZQuery::PaintActiveControl() {
    if (QuietChange || ActiveControl.isEmpty() || !m_owner)
        return;
    for (QWidget* w : m_owner->findChildren<QWidget*>(ActiveControl)) {
        const auto* link = dynamic_cast<IQZFieldControl*>(w);
        const bool paintable = (link && link->PaintableOnEdit()) || qobject_cast<QLineEdit*>(w) ||
                               qobject_cast<QComboBox*>(w) || qobject_cast<QListWidget*>(w);
        if (!paintable)
            continue;
        QPalette p = w->palette();
        p.setColor(QPalette::Base, ColorOnFocus);
        w->setPalette(p);
        return;
    }
}

void TQZQuery::FocusFieldControl(const QString& fieldName) {
    if (!m_owner)
        return;
    for (QWidget* w : m_owner->findChildren<QWidget*>()) {
        const int tag = TagOf(w);
        if (tag != 0 && tag != 2 && tag != 500 && tag != 502)
            continue;
        const auto* link = dynamic_cast<IQZFieldControl*>(w);
        if (!link || !link->FocusableForField())
            continue;
        const TDataSource* source = link->BoundDataSource();
        if (source && source->DataSet() == this && link->BoundFieldName() == fieldName) {
            w->setFocus();
            return;
        }
    }
}

// ---------------------------------------------------------------- opening and closing

void TQZQuery::Open() {
    if (CachedUpdates() && UpdateObject && !RequestLive)
        RequestLive = true;
    installHandlers();
    if (QyDetail)
        QyDetail->Close();
    if (!Active()) {
        DisableControls();
        m_refreshing = true;
        bool failed = false;
        try {
            ApplySavedLayout();
            if (DBNGride)
                DBNGride->SetColWidthChange(false);
            TQuery::Open();
        } catch (const EAbort&) {
            failed = true;
        } catch (const Exception&) {
            failed = true;
        }
        ApplyFieldSettings();
        EnableControls();
        if (DBNGride)
            DBNGride->SetColWidthChange(true);
        if (failed) {
            m_refreshing = false;
            ShowInfoBox(QStringLiteral("数据库操作过程发生错误"));
            throw EAbort();
        }
    } else {
        ApplyFieldSettings();
    }
    if (DBGride && !DBNGride) {
        DBGride->ClearSetupGuard();
        DBGride->SetupColumns();
    }
    if (DBNGride) {
        DBNGride->ClearSetupGuard();
        DBNGride->ApplyFieldsData();
    }
    m_refreshing = false;
    if (m_windowAfterScroll)
        m_windowAfterScroll(this);
}

void TQZQuery::Close() {
    TQuery::Close();
    if (DBGride)
        DBGride->MarkColumnsStale();
    if (DBNGride)
        DBNGride->MarkColumnsStale();
}

// ---------------------------------------------------------------- editing

void TQZQuery::Append() {
    if (QuietChange)
        setActiveColor(false);
    try {
        TQuery::Append();
        ClearCheckValues();
        enableGrids();
        if (m_fillOnAppend)
            FillAutomaticValues();
    } catch (...) {
        if (State() == dsEdit || State() == dsInsert)
            Cancel();
        throw EAbort();
    }
}

void TQZQuery::Edit() {
    if (QZDS && QuietChange)
        setActiveColor(false);
    TQuery::Edit();
    enableGrids();
    takeOldValues();
    if (!QuietChange) {
        if (NotEdit) {
            NotEdit = false;
        } else if (m_editData) {
            for (const TEditData& e : *m_editData)
                FieldByName(e.FieldName)->SetAsString(e.Value);
        }
        PaintActiveControl();
    }
}

void TQZQuery::Delete() {
    PostDone = false;
    m_ownWrite = false;
    if (!Active() || IsEmpty())
        throw EAbort();
    checkOwnStatusForDelete();
    checkMasterForDelete();
    if (!SkipDeleteConfirm && !AskYesNo(QStringLiteral("请确认是否删除"))) {
        SkipDeleteConfirm = false;
        throw EAbort();
    }
    SkipDeleteConfirm = false;
    takeOldValues();
    const QString key = BuildKeyCondition();
    if (!KeyValue.isEmpty())
        m_keyText = FieldByName(KeyValue)->AsString();
    deleteRecord(key);
    QuietChange = false;
    PostDone = true;
}

void TQZQuery::Post() {
    if (State() != dsEdit && State() != dsInsert)
        throw EAbort();
    PostDone = false;
    m_ownWrite = false;
    if (QZDS && QuietChange)
        setActiveColor(false);
    auto finish = [this] {
        enableGrids();
        setActiveColor(true);
        if (State() != dsEdit && State() != dsInsert)
            recomputeFooters(true);
        QuietChange = false;
        LastConfirmedSql.clear();
    };
    try {
        // The text still being typed in a control belongs to the record: it
        // reaches the fields before they are checked and written.
        UpdateRecord();
        if (!QuietChange && !Validate())
            throw EAbort();
        const bool editing = State() != dsInsert;
        const QString key = BuildKeyCondition();
        writeRecord(key, editing);
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void TQZQuery::writeRecord(const QString& key, bool editing) {
    if (!CachedUpdates()) {
        TQuery::Post();
        PostDone = true;
        return;
    }
    if (SqlType == urStandard) {
        if (!m_tableName.isEmpty() && !key.isEmpty()) {
            if (SaveByKey(key, editing)) {
                PostDone = true;
                TQuery::Post(); // into the cache only: the row is already written
                MarkUpdatesApplied();
                CommitUpdates();
            }
        } else {
            TQuery::Post();
            ApplyUpdates();
            PostDone = true;
        }
        return;
    }
    if (OwnSqlWrite) {
        if (m_tableName.isEmpty() || key.isEmpty())
            refuse(QStringLiteral("没有TableName或LSQLEND"));
        if (SaveByKey(key, editing)) {
            PostDone = true;
            TQuery::Post();
            MarkUpdatesApplied();
            CommitUpdates();
        }
        return;
    }
    TQuery::Post();
    ApplyUpdates();
    if (SqlType == urSql_Server)
        CommitUpdates();
    PostDone = true; // only once the change is written
}

void TQZQuery::deleteRecord(const QString& key) {
    TDatabase* db = Database ? Database : TDatabase::Find(DatabaseName);
    if (!db)
        throw EDatabaseError(QStringLiteral("Unknown database: %1").arg(DatabaseName));
    const bool byKey = !m_tableName.isEmpty() && !key.isEmpty();
    if (CachedUpdates() && SqlType != urStandard && OwnSqlWrite && !byKey)
        refuse(QStringLiteral("没有TableName或LSQLEND"));
    // The record leaves the data set through the cache, so that when writing it
    // or its detail rows fails, the whole delete is rolled back and the data set
    // gets the record back: the view and the table agree.
    const bool wasCached = CachedUpdates();
    SetCachedUpdates(true);
    try {
        TQuery::Delete();
        TTransaction transaction(*db);
        if (!wasCached) {
            ApplyUpdates(); // the live row
            DeleteDetailRows();
        } else if (byKey && (SqlType == urStandard || OwnSqlWrite)) {
            DeleteDetailRows();
            DeleteByKey(key);
        } else {
            DeleteDetailRows();
            ApplyUpdates();
        }
        transaction.Commit();
    } catch (...) {
        CancelUpdates();
        SetCachedUpdates(wasCached);
        if (wasCached && !(byKey && (SqlType == urStandard || OwnSqlWrite)))
            Cancel();
        throw;
    }
    MarkUpdatesApplied();
    CommitUpdates();
    SetCachedUpdates(wasCached);
    if (wasCached && byKey && (SqlType == urStandard || OwnSqlWrite))
        Cancel();
}

void TQZQuery::Cancel() {
    // A change that was kept in the cache but never written (its write failed)
    // goes with the cancel, so that no later write of another record stores it.
    if (CachedUpdates() && UpdatesPending())
        CancelUpdates();
    TQuery::Cancel();
    enableGrids();
    setActiveColor(true);
    recomputeFooters(!QuietChange);
    QuietChange = false;
}

void TQZQuery::SetVerifyStatus(const QString& status) {
    if (!Active() || IsEmpty())
        return;
    QuietChange = true;
    DisableControls();
    try {
        Edit();
        FieldByName(QStringLiteral("STATUS"))->SetAsString(status);
        FieldByName(QStringLiteral("VERIFY_NAME"))->SetAsString(UserName);
        FieldByName(QStringLiteral("VERIFY_DATE"))->SetAsString(Today);
        Post();
        QuietChange = false;
    } catch (...) {
        QuietChange = false;
        if (State() == dsEdit || State() == dsInsert)
            Cancel();
        EnableControls();
        throw;
    }
    if (State() == dsEdit || State() == dsInsert)
        Cancel();
    EnableControls();
}

// ---------------------------------------------------------------- writing through a key condition

QString TQZQuery::keyValueText(const TField* field, const QString& text) const {
    if (isNumericKind(field->DataType())) {
        bool ok = false;
        text.trimmed().toDouble(&ok);
        return ok ? text.trimmed() : QuotedStr(text); // never raw text in SQL
    }
    if (field->DataType() == ftDate && !text.trimmed().isEmpty())
        return SqlDateLiteral(text);
    return QuotedStr(text);
}

QString TQZQuery::BuildKeyCondition() {
    if (!UpdateObject)
        return QString();
    m_saveUpdateSql.InsertSQL = UpdateObject->InsertSQL;
    m_saveUpdateSql.ModifySQL = UpdateObject->ModifySQL;
    m_saveUpdateSql.DeleteSQL = UpdateObject->DeleteSQL;
    if (UpDateTable) {
        if (!m_saveUpdateSql.InsertSQL.isEmpty() &&
            m_saveUpdateSql.InsertSQL[0].contains(QLatin1String("insert into")))
            m_saveUpdateSql.InsertSQL[0] =
                m_saveUpdateSql.InsertSQL[0].left(12) + m_tableName + QLatin1Char(' ');
        if (!m_saveUpdateSql.ModifySQL.isEmpty() &&
            m_saveUpdateSql.ModifySQL[0].contains(QLatin1String("update")))
            m_saveUpdateSql.ModifySQL[0] =
                m_saveUpdateSql.ModifySQL[0].left(7) + m_tableName + QLatin1Char(' ');
    }
    QString w;
    for (const QString& line : std::as_const(m_saveUpdateSql.ModifySQL))
        w += QLatin1Char(' ') + line;
    w = w.toUpper();
    if (w.isEmpty())
        return QString();
    const int set = w.indexOf(QLatin1String(" SET "));
    const int where = w.indexOf(QLatin1String(" WHERE "), set < 0 ? 0 : set);
    if (set < 0 || where < 0)
        return QString();
    m_selectPrefix = QStringLiteral("SELECT * FROM ");
    QString r = w.mid(where + 7);
    QStringList parts;
    const bool inserting = State() == dsInsert;
    while (r.contains(QLatin1Char('='))) {
        const int eq = r.indexOf(QLatin1Char('='));
        const QString column = r.left(eq).trimmed();
        TField* field = FieldByName(column);
        const int index = field->Index();
        const QString text = inserting ? field->AsString() : m_oldValues.value(index);
        parts << r.left(eq + 1) + keyValueText(field, text);
        int next = r.indexOf(QLatin1String(" AND "), eq);
        int skip = 5;
        if (next < 0) {
            next = r.indexOf(QLatin1String(" OR "), eq);
            skip = 4;
        }
        if (next < 0)
            break;
        r = r.mid(next + skip);
    }
    return parts.join(QStringLiteral(" AND "));
}

bool TQZQuery::SaveByKey(const QString& keyCondition, bool editing) {
    if (m_windowBeforePost)
        m_windowBeforePost(this);
    m_ownWrite = true;
    TQuery& sq = *m_saveQuery;
    const QString sql = m_selectPrefix + m_tableName + QStringLiteral("  WHERE ") + keyCondition;
    bool keyTaken = false;
    try {
        sq.Close();
        sq.Database = Database;
        sq.DatabaseName = DatabaseName;
        sq.SQL = QStringList{sql};
        sq.Open();
        if (sq.IsEmpty()) {
            if (editing) {
                sq.Close();
                if (QuietChange)
                    TQuery::Cancel();
                ShowInfoBox(QStringLiteral("该记录已被其它用户删除或在其它窗口被删除"));
                return false;
            }
            sq.Append();
        } else if (editing) {
            sq.Edit();
        } else {
            // A new record never overwrites a stored one with its key.
            keyTaken = true;
            sq.Close();
        }
        if (!keyTaken) {
            for (int i = 0; i < FieldCount(); ++i) {
                const TField* f = Fields(i);
                if (f->FieldKind() != fkData)
                    continue;
                if (TField* target = sq.FindField(f->FieldName()))
                    target->SetValue(f->Value());
            }
            sq.Post();
            sq.ApplyUpdates();
            sq.Close();
            if (!editing) {
                sq.Open();
                const bool found = !sq.IsEmpty();
                sq.Close();
                if (!found) {
                    ShowInfoBox(QStringLiteral(
                        "数据保存过程发生错误,可能数据库索引已损坏，请先修复损坏的数据库索引"));
                    return false;
                }
            }
        }
    } catch (const Exception&) {
        if (State() != dsEdit && State() != dsInsert && !IsEmpty()) {
            NotEdit = true;
            const bool quiet = QuietChange;
            TQuery::Edit();
            QuietChange = quiet;
        }
        ShowInfoBox(QStringLiteral("数据保存过程发生错误"));
        if (sq.Active() && (sq.State() == dsEdit || sq.State() == dsInsert)) {
            sq.Cancel();
            sq.Close();
            throw EAbort();
        }
        sq.Close();
        return false;
    }
    if (keyTaken)
        throw MakeEngineError(TEngineErrorKind::KeyViolation,
                              QStringLiteral("Key violation: %1").arg(keyCondition));
    return true;
}

bool TQZQuery::DeleteByKey(const QString& keyCondition) {
    TQuery& sq = *m_saveQuery;
    try {
        sq.Close();
        sq.Database = Database;
        sq.DatabaseName = DatabaseName;
        sq.SQL = QStringList{QStringLiteral("DELETE FROM ") + m_tableName + QStringLiteral("  WHERE ") +
                             keyCondition};
        sq.ExecSQL();
    } catch (const Exception&) {
        refuse(QStringLiteral("数据删除过程发生错误"));
    }
    m_ownWrite = true;
    return true;
}

bool TQZQuery::DeleteDetailRows() {
    if (DetailTable.isEmpty())
        return true;
    if (QyDetail)
        QyDetail->Close();
    if (KeyValue.isEmpty())
        refuse(QStringLiteral("没有KeyValue 属性"));
    TDatabase* db = Database ? Database : TDatabase::Find(DatabaseName);
    const QString sql = QStringLiteral("DELETE FROM ") + DetailTable + QStringLiteral(" WHERE ") + KeyValue +
                        QStringLiteral(" = ") + QuotedStr(m_keyText);
    bool ok = false;
    if (db) {
        try {
            db->Execute(sql);
            ok = true;
        } catch (const EDatabaseError&) {
        }
    }
    if (!ok)
        refuse(DetailDError + QStringLiteral("删除过程发生错误"));
    return true;
}

// ---------------------------------------------------------------- automatic values

bool TQZQuery::FillAutomaticValues() {
    if (!m_insertData)
        return true;
    for (int i = 0; i < int(m_insertData->size()); ++i)
        if (!ApplyInsertRule(i, false)) {
            ShowErrorBox(QStringLiteral("数据插入错误"));
            return false;
        }
    return true;
}

bool TQZQuery::Renumber(const QString& fieldName) {
    if (!m_insertData)
        return false;
    for (int i = 0; i < int(m_insertData->size()); ++i)
        if ((*m_insertData)[size_t(i)].FieldName == fieldName && ApplyInsertRule(i, true))
            return true;
    return false;
}

QString TQZQuery::newRecordId(const QString& fieldName, const QString& prefix) {
    QDateTime at = QDateTime::currentDateTime();
    const bool inTable = !m_tableName.isEmpty() && TSchema::Program().Column(m_tableName, fieldName);
    TDatabase* db = Database ? Database : TDatabase::Find(DatabaseName);
    for (;;) {
        const QString id = prefix + at.toString(QStringLiteral("yyMMddhhmmss"));
        bool taken = handedOutIds().contains(id);
        if (!taken && inTable && db) {
            auto q = std::make_unique<TQuery>();
            q->Database = db;
            q->SQL =
                QStringList{QStringLiteral("SELECT COUNT(*) FROM ") + m_tableName +
                            QStringLiteral(" WHERE ") + fieldName + QStringLiteral(" = ") + QuotedStr(id)};
            q->Open();
            taken = q->Fields(0)->AsInteger() > 0;
        }
        if (!taken) {
            handedOutIds().insert(id);
            return id;
        }
        at = at.addSecs(1);
    }
}

QString TQZQuery::counterSql(const TInsertData& rule, int stampLength, const QString& stamp) const {
    const bool access = SqlType == urAccess;
    const bool standard = SqlType == urStandard;
    const QString open = access ? QStringLiteral("SELECT MAX(MID(") : QStringLiteral("SELECT MAX(SubString(");
    const QString filter = access ? QStringLiteral(" WHERE MID(") : QStringLiteral(" WHERE SubString(");
    const QString a = standard ? QStringLiteral(" FROM ") : QStringLiteral(",");
    const QString b = standard ? QStringLiteral(" FOR ") : QStringLiteral(",");
    const QString join = access ? QStringLiteral("' AND  MID(") : QStringLiteral("' AND  SubString(");
    const QString& f = rule.FieldName;
    const QString& p = rule.Prefix;
    const int l = int(p.size());
    const QString n = QString::number(rule.Width);
    if (stampLength == 0) {
        if (rule.Width == 0)
            return QStringLiteral("SELECT MAX(") + f + QStringLiteral(") From ") + m_tableName;
        QString sql =
            open + f + a + QString::number(l + 1) + b + n + QStringLiteral(")) From ") + m_tableName;
        if (l > 0)
            sql += filter + f + a + QStringLiteral("1") + b + QString::number(l) + QStringLiteral(") = ") +
                   QuotedStr(p);
        return sql;
    }
    QString lengthText = QString::number(stampLength);
    if (standard && stampLength == 6 && l == 0)
        lengthText += QLatin1Char(' ');
    QString sql = open + f + a + QString::number(l + 1 + stampLength) + b + n + QStringLiteral(")) From ") +
                  m_tableName + filter + f + a + QString::number(l + 1) + b + lengthText +
                  QStringLiteral(")= '") + stamp;
    if (l == 0)
        sql += QLatin1Char('\'');
    else
        sql += join + f + a + QStringLiteral("1") + b + QString::number(l) + QStringLiteral(") = ") +
               QuotedStr(p);
    return sql;
}

bool TQZQuery::ApplyInsertRule(int index, bool renumber) {
    const TInsertData& rule = (*m_insertData)[size_t(index)];
    const QString kind = rule.Rule.toUpper();
    const QString& f = rule.FieldName;
    auto emptyValue = [&] {
        ShowInfoBox(rule.Label + QStringLiteral("字段需插入的值是空的"));
        Cancel();
        return false;
    };
    if (kind == QLatin1String("A")) {
        if (renumber)
            return false;
        if (rule.Value.isEmpty())
            return emptyValue();
        FieldByName(f)->SetAsString(rule.Value);
        return true;
    }
    if (kind == QLatin1String("T")) {
        TField* field = FieldByName(f);
        field->SetAsString(newRecordId(f, rule.Prefix));
        return true;
    }
    if (kind == QLatin1String("L")) {
        if (renumber)
            return false;
        if (rule.Value.isEmpty())
            return emptyValue();
        FieldByName(f)->SetAsBoolean(rule.Value == QStringLiteral("是"));
        return true;
    }
    if (kind == QLatin1String("B")) {
        if (renumber)
            return false;
        if (!rule.SourceDataSet)
            return false;
        FieldByName(f)->SetAsString(rule.SourceDataSet->FieldByName(rule.Value)->AsString());
        return true;
    }
    if (kind != QLatin1String("C") && kind != QLatin1String("Y") && kind != QLatin1String("M") &&
        kind != QLatin1String("D"))
        return false;

    if (!FindField(f))
        return true;
    if (m_tableName.trimmed().isEmpty()) {
        ShowInfoBox(Name + QStringLiteral("必须有一个表名"));
        return false;
    }
    QString stamp;
    if (kind == QLatin1String("Y"))
        stamp = YearMonth.left(4);
    else if (kind == QLatin1String("M"))
        stamp = YearMonth;
    else if (kind == QLatin1String("D")) {
        if (DateStamp.trimmed().isEmpty()) {
            ShowInfoBox(QStringLiteral("没有Day值"));
            return false;
        }
        stamp = DateStamp;
    }
    const int stampLength = kind == QLatin1String("C")   ? 0
                            : kind == QLatin1String("Y") ? 4
                            : kind == QLatin1String("M") ? 6
                                                         : 8;
    QString sql = counterSql(rule, stampLength, stamp);
    if (!rule.Condition.isEmpty())
        sql += (sql.contains(QLatin1String("WHERE")) ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) +
               rule.Condition;
    TDatabase* db = Database ? Database : TDatabase::Find(DatabaseName);
    auto q = std::make_unique<TQuery>();
    q->Database = db;
    q->ParamCheck = false;
    q->SQL = QStringList{sql};
    q->Open();
    const QString largest = q->IsEmpty() ? QString() : q->Fields(0)->AsString();
    QString counter;
    if (kind == QLatin1String("C") && rule.Width == 0) {
        counter = QString::number(std::llround(ParseMoneyText(largest) + 1));
    } else {
        const int k = rule.Width - stampLength;
        if (k > 0) {
            const QString s = (largest + QStringLiteral("000000000")).left(k);
            const long long next = std::llround(ParseMoneyText(s) + 1);
            counter = (QStringLiteral("000000000") + QString::number(next)).right(k);
        }
    }
    if (counter.isEmpty())
        return emptyValue();
    FieldByName(f)->SetAsString(rule.Prefix + stamp + counter);
    return true;
}

// ---------------------------------------------------------------- field settings and the saved layout

void TQZQuery::ApplySavedLayout() {
    m_layoutOrder.clear();
    if (!DBNGride)
        return;
    DBNGride->LoadLayoutRows();
    IQZNDBGrid& g = *DBNGride;
    if (g.LayoutFields.isEmpty() || !m_fieldsData)
        return;
    const int n = int(g.LayoutFields.size());
    auto at = [](const QStringList& list, int i) { return list.value(i); };
    if (g.SaveColumnOrder()) {
        for (int pass = 0; pass < n; ++pass)
            for (int i = 0; i + 1 < n; ++i)
                if (ParseMoneyText(at(g.LayoutOrders, i + 1)) < ParseMoneyText(at(g.LayoutOrders, i)))
                    for (QStringList* list : {&g.LayoutFields, &g.LayoutWidths, &g.LayoutOrders,
                                              &g.LoadedFields, &g.LoadedWidths, &g.LoadedOrders})
                        if (i + 1 < list->size())
                            list->swapItemsAt(i, i + 1);
        // The data set's fields are made when it opens: the order is applied then.
        m_layoutOrder = g.LayoutFields;
    }
    for (int e = 0; e < n; ++e) {
        const QString& name = g.LayoutFields[e];
        for (TFieldsData& d : *m_fieldsData) {
            if (d.FieldName.isEmpty() || d.FieldName != name || d.DisplayWidth == -1)
                continue;
            const int w = RoundHalfEven(ParseMoneyText(at(g.LayoutWidths, e)) * 0.16);
            if (w >= 2) {
                d.DisplayWidth = w;
            } else {
                d.DisplayWidth = 0;
                if (d.Footer == QLatin1String("@Count") || d.Footer == QLatin1String("@Sum")) {
                    d.Visible = true;
                } else {
                    d.Visible = false;
                    g.DeleteFieldLayout(d.FieldName);
                }
            }
        }
    }
    for (TFieldsData& d : *m_fieldsData)
        if (!g.LayoutFields.contains(d.FieldName))
            d.Visible = false;
}

void TQZQuery::ApplyFieldSettings() {
    if (!m_fieldsData || FieldCount() < 2)
        return;
    for (int p = 0; p < int(m_layoutOrder.size()); ++p)
        if (TField* f = FindField(m_layoutOrder[p]))
            f->SetIndex(p);
    m_layoutOrder.clear();
    for (int i = 0; i < FieldCount(); ++i) {
        TField* field = Fields(i);
        bool named = false;
        for (const TFieldsData& d : *m_fieldsData) {
            if (d.FieldName != field->FieldName())
                continue;
            named = true;
            if (d.DataKind == QLatin1String("N") && field->Tag == 0)
                field->SetDisplayWidth(13);
            else if (d.DataKind == QLatin1String("D") && field->Tag == 0)
                field->SetDisplayWidth(10);
            field->SetDisplayLabel(d.DisplayLabel);
            if (d.DisplayWidth > 0)
                field->SetDisplayWidth(d.DisplayWidth);
            field->SetVisible(d.Visible);
            if (d.DisplayWidth == -1) {
                field->SetVisible(true);
                field->SetDisplayWidth(0);
            }
        }
        if (!named)
            field->SetVisible(false);
    }
}

// ---------------------------------------------------------------- value checks

namespace {
QString controlText(const QWidget* w) {
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (const auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText();
    if (const auto* p = qobject_cast<const QPlainTextEdit*>(w))
        return p->toPlainText();
    if (const auto* t = qobject_cast<const QTextEdit*>(w))
        return t->toPlainText();
    if (const auto* s = qobject_cast<const QAbstractSpinBox*>(w))
        return s->text();
    return w->property("text").toString();
}

QDate parseUserDate(const QString& text) {
    for (const char* f : {"yyyy-M-d", "yyyy/M/d"}) {
        const QDate d = QDate::fromString(text.trimmed(), QLatin1String(f));
        if (d.isValid())
            return d;
    }
    return QDate();
}
} // namespace

void TQZQuery::ClearCheckValues() {
    if (!m_checkData)
        return;
    for (TCheckData& rule : *m_checkData)
        for (TCheckFieldsData& c : rule.Fields)
            c.OldValue.clear();
}

void TQZQuery::BuildCheckSql(int index, bool& changed, QString& sql) {
    const TCheckData& rule = (*m_checkData)[size_t(index)];
    sql.clear();
    QString c;
    bool used = false;
    if (FindField(rule.KeyField)) {
        for (const TCheckFieldsData& cond : rule.Fields) {
            if (cond.FieldName.isEmpty() || cond.ColumnName.isEmpty())
                continue;
            const TField* field = FieldByName(cond.FieldName);
            const QString text = field->AsString();
            if (cond.OldValue != text || State() == dsInsert)
                changed = true;
            QString value = cond.FixedValue.isEmpty() ? text : cond.FixedValue;
            if (cond.FixedValue.isEmpty() && text.isEmpty() && rule.SkipWhenEmpty) {
                sql.clear();
                return;
            }
            if (used)
                c += QStringLiteral(" and ");
            used = true;
            const QString kind = cond.DataKind.toUpper();
            if (kind == QLatin1String("N")) {
                bool ok = false;
                value.trimmed().toDouble(&ok);
                c += cond.ColumnName + QLatin1Char('=') + (ok ? value.trimmed() : QuotedStr(value));
            } else if (kind == QLatin1String("C")) {
                c += cond.ColumnName + QLatin1Char('=') + QuotedStr(value);
            } else if (kind == QLatin1String("D")) {
                c += cond.ColumnName + QLatin1Char('=') + SqlDateLiteral(value);
            }
        }
    }
    if (!rule.ExtraCondition.isEmpty())
        c += rule.ExtraCondition;
    sql = rule.SqlPrefix + c;
}

bool TQZQuery::Validate() {
    if (m_fieldsData) {
        for (const TFieldsData& d : *m_fieldsData) {
            TField* field = FindField(d.FieldName);
            if (!field)
                continue;
            const QString v = field->AsString();
            bool failed = false;
            if (d.Required && v.isEmpty() && (!d.Control || controlText(d.Control).isEmpty())) {
                ShowInfoBox(d.DisplayLabel + QStringLiteral("必须有一个值"));
                failed = true;
            } else if (d.DataKind == QLatin1String("N") && !v.trimmed().isEmpty()) {
                bool ok = false;
                v.trimmed().toDouble(&ok);
                if (!ok) {
                    ShowInfoBox(d.DisplayLabel + QStringLiteral("是错误的数据"));
                    failed = true;
                }
            } else if (d.DataKind == QLatin1String("D") && !v.trimmed().isEmpty()) {
                const QDate date = parseUserDate(v);
                if (date.isValid()) {
                    field->SetAsString(date.toString(QStringLiteral("yyyy-MM-dd")));
                } else {
                    ShowInfoBox(d.DisplayLabel + QStringLiteral("是错误的数据"));
                    failed = true;
                }
            }
            if (failed) {
                if (d.Control)
                    d.Control->setFocus();
                else
                    FocusFieldControl(d.FieldName);
                return false;
            }
        }
    }
    if (!m_checkData)
        return true;
    TDatabase* db = Database ? Database : TDatabase::Find(DatabaseName);
    auto count = [&](const QString& sql, std::unique_ptr<TQuery>& result) {
        result = std::make_unique<TQuery>();
        result->Database = db;
        result->ParamCheck = false;
        result->SQL = QStringList{sql};
        result->Open();
        return result->RecordCount();
    };
    for (int i = 0; i < int(m_checkData->size()); ++i) {
        TCheckData& rule = (*m_checkData)[size_t(i)];
        if (rule.SqlPrefix.trimmed().isEmpty())
            continue;
        bool changed = false;
        QString sql;
        BuildCheckSql(i, changed, sql);
        if (sql.isEmpty() || (!changed && rule.MustBeUnique))
            continue;
        std::unique_ptr<TQuery> found;
        int n = 0;
        try {
            n = count(sql, found);
        } catch (const Exception&) {
            ShowInfoBox(QStringLiteral("数据库操作过程发生错误"));
            return false;
        }
        bool failing = (n > 0 && rule.MustBeUnique) || (n == 0 && !rule.MustBeUnique);
        if (failing && n > 0 && rule.MustBeUnique && !rule.NoRenumber && Renumber(rule.KeyField)) {
            bool again = false;
            BuildCheckSql(i, again, sql);
            try {
                n = count(sql, found);
            } catch (const Exception&) {
                ShowInfoBox(QStringLiteral("数据库操作过程发生错误"));
                return false;
            }
            if (n == 0)
                continue;
        }
        auto focus = [&] {
            if (rule.Control)
                rule.Control->setFocus();
            else
                FocusFieldControl(rule.KeyField);
        };
        if (failing && !rule.WarnOnly) {
            if (!rule.Message.isEmpty()) {
                if (CollectMessages) {
                    if (!CollectedMessages.contains(rule.Message))
                        CollectedMessages +=
                            (CollectedMessages.isEmpty() ? QString() : QStringLiteral("\n\r")) + rule.Message;
                } else {
                    ShowInfoBox(rule.Message);
                }
            }
            focus();
            return false;
        }
        if (failing && rule.WarnOnly) {
            if (sql != LastConfirmedSql && !AskYesNo(rule.Message)) {
                LastConfirmedSql.clear();
                focus();
                return false;
            }
            LastConfirmedSql = sql;
        }
        if (!rule.MustBeUnique && !rule.FillFields.isEmpty()) {
            const QStringList names = rule.FillFields.split(QLatin1Char(','));
            for (int k = 0; k < names.size(); ++k) {
                const QString name = names[k].trimmed();
                if (name.isEmpty())
                    continue;
                const QString value = found && !found->IsEmpty() && k < found->FieldCount()
                                          ? found->Fields(k)->AsString()
                                          : QString();
                FieldByName(name)->SetAsString(value);
            }
        }
    }
    return true;
}
