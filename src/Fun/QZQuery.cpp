#include "Fun/QZQuery.h"

#include "Fun/QZFun.h"
#include "Fun/QZQueryDetail.h"
#include "Fun/Shared.h"
#include "platform/Tag.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/DbErrors.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QWidget>

using namespace QZQueryDetail;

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
    if (m_ownWrite)
        return; // the key write has run the window's handler and the key check already
    if (m_windowBeforePost)
        m_windowBeforePost(ds);
    checkKeyNotEmpty();
}

void TQZQuery::RecoverUpdateError(TDataSet* ds, const EDatabaseError& e, TUpdateKind kind,
                                  TUpdateAction& action) {
    if (m_windowOnUpdateError)
        m_windowOnUpdateError(ds, e, kind, action);
    // A record whose write failed goes back into edit; a failed delete leaves
    // no record to edit (the cursor stands on another one).
    if (kind != ukDelete && !IsEmpty()) {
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

void TQZQuery::checkOwnStatusForEdit() {
    if (!ActiveStatus)
        return;
    const QString s = StatusOf(this);
    if (refusedBy(s))
        Refuse(QStringLiteral("状态为： “ ") + s + QStringLiteral(" ”  ") + QStringLiteral("的记录不能编辑"));
}

void TQZQuery::checkOwnStatusForDelete() {
    if (!ActiveStatus || QuietChange)
        return;
    const QString s = StatusOf(this);
    if (s.trimmed().isEmpty())
        return;
    if (m_blockingStatuses) {
        if (m_blockingStatuses->contains(s))
            Refuse(QStringLiteral("状态为：  “ ") + s + QStringLiteral(" ”  ") +
                   QStringLiteral(" 的记录不能删除"));
    } else if (m_allowedStatuses && !m_allowedStatuses->contains(s)) {
        Refuse(QStringLiteral("状态为： “ ") + s + QStringLiteral(" ”  ") +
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
    const QString s = StatusOf(m);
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
    Refuse((StatusMsg.isEmpty() ? QString() : StatusMsg) + text.left(at) + s + text.mid(at + 2));
}

void TQZQuery::checkMasterForAppend() {
    if (!QyMaster)
        return;
    if (QyMaster->IsEmpty())
        Refuse(QStringLiteral("主数据库页面没有数据纪录，从数据页面不能有新的纪录"));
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
    const QString s = StatusOf(m);
    if (m->refusedBy(s))
        Refuse(StatusMsg.isEmpty()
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
    enableGrids(); // a grid left disabled by an edit before a close comes back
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
    beginNewRecord(true);
}

void TQZQuery::Insert() {
    beginNewRecord(false);
}

void TQZQuery::beginNewRecord(bool append) {
    // The record being edited is settled first, on its own: a refusal keeps it
    // as it is, and only a new record that was begun is cancelled below.
    if (Active())
        CheckBrowseMode();
    LastConfirmedSql.clear();
    if (QuietChange)
        setActiveColor(false);
    try {
        if (append)
            TQuery::Append();
        else
            TQuery::Insert();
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
    // Already editing: the old values stay those read before the edit began.
    if (State() == dsEdit || State() == dsInsert)
        return;
    // A new edit asks its warnings anew; going back into edit after a failed
    // write (NotEdit) keeps the answers given for this record.
    if (!NotEdit)
        LastConfirmedSql.clear();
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
    // A new record not yet saved has no row to delete: it is dropped.
    if (State() == dsInsert) {
        Cancel();
        PostDone = true;
        return;
    }
    checkOwnStatusForDelete();
    checkMasterForDelete();
    if (!SkipDeleteConfirm && !AskYesNo(QStringLiteral("请确认是否删除"))) {
        SkipDeleteConfirm = false;
        throw EAbort();
    }
    SkipDeleteConfirm = false;
    // A record being edited is deleted as it is stored, found by its stored key.
    if (State() == dsEdit)
        TQuery::Cancel();
    takeOldValues();
    const QString key = BuildKeyCondition();
    if (!KeyValue.isEmpty())
        m_keyText = FieldByName(KeyValue)->AsString();
    deleteRecord(key);
    enableGrids();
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
    auto finish = [this](bool written) {
        enableGrids();
        setActiveColor(true);
        if (State() != dsEdit && State() != dsInsert)
            recomputeFooters(true);
        QuietChange = false;
        // A warning answered "是" stays answered while the record is still
        // being edited: only a written record forgets it.
        if (written)
            LastConfirmedSql.clear();
    };
    try {
        // The text still being typed in a control belongs to the record: it
        // reaches the fields before they are checked and written.
        UpdateRecord();
        if (!QuietChange && !Validate())
            throw EAbort();
        // Every text must fit its column before anything is written, joined
        // columns included, so no refusal can follow a completed write.
        CheckFieldSizes();
        const bool editing = State() != dsInsert;
        const QString key = BuildKeyCondition();
        writeRecord(key, editing);
    } catch (...) {
        finish(false);
        throw;
    }
    finish(PostDone);
}

void TQZQuery::Cancel() {
    LastConfirmedSql.clear();
    TQuery::Cancel();
    // A change that was kept in the cache but never written (its write failed)
    // goes with the cancel, so that no later write of another record stores it.
    if (CachedUpdates() && UpdatesPending())
        CancelUpdates();
    enableGrids();
    setActiveColor(true);
    recomputeFooters(!QuietChange);
    QuietChange = false;
}

void TQZQuery::SetVerifyStatus(const QString& status) {
    // Only a stored record is audited: posting a record being added or edited
    // here would save it past the checks of a save.
    if (!Active() || IsEmpty() || State() != dsBrowse)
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

// ---------------------------------------------------------------- shared helpers

namespace QZQueryDetail {

QString StatusOf(const TDataSet* ds) {
    const TField* f = ds->FindField(QStringLiteral("STATUS"));
    return f ? f->AsString() : QString();
}

void Refuse(const QString& message) {
    ShowInfoBox(message);
    throw EAbort();
}

} // namespace QZQueryDetail
