#include "records/employee/EditEmployeeFormUnit.h"

#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "Fun/QZShell.h"
#include "Fun/QZShellData.h"
#include "Fun/Shared.h"
#include "Fun/UiService.h"
#include "component/QZ3DLabelUnit.h"
#include "component/QZComboEditUnit.h"
#include "component/QZComboUnit.h"
#include "component/QZEditUnit.h"
#include "component/SelectDeptFormUnit.h"
#include "platform/Tag.h"
#include "records/employee/EmployeeFormUnit.h"
#include "records/employee/EmployeePhoto.h"
#include "records/employee/EmployeeRecordPanel.h"

#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <utility>
#include <vector>

namespace {

// The fields a copy keeps for itself: the new record's own id, order number
// and creation stamps.
bool keptByTheCopy(const QString& field) {
    return field == QLatin1String("EMPLOYEE_RECORD_ID") || field == QLatin1String("EMPLOYEE_ORDER_ID") ||
           field == QLatin1String("CREATE_NAME") || field == QLatin1String("CREATE_DATE");
}

} // namespace

TEditEmployeeForm::TEditEmployeeForm(QWidget* parent) : TEmployeeRecordWindow(parent) {
    setObjectName(QStringLiteral("EditEmployeeForm"));

    // The button bar in two rows: the order number and the editor's own
    // buttons above, the record buttons below.
    Button_Type = addBarButton("Button_Type", "部门选择", {315, 9, 107, 27});
    button_photo = addBarButton("button_photo", "照片选择", {422, 9, 107, 27});
    Button_Copy = addBarButton("Button_Copy", "员工资料复制", {529, 9, 107, 27});

    placeRecordButtons(100, 36, 75, 75);
    hidePrintAndCheck();
    DS->Button_Check = button_Ok;

    FormKit::BindClick(this, Button_Copy, [this] { Button_CopyClick(); });
    FormKit::BindClick(this, Button_Type, [this] { Button_TypeClick(); });
    FormKit::BindClick(this, button_photo, [this] { button_photoClick(); });
    DS->OnStateChange = [this](TDataSource*) { DSStateChange(); };

    // The date edits open the calendar and the pick-list edits their dialog.
    wireDateEdits(RecordPanel->DateEditColumns());
    wirePickListEdits(TEmployeeRecordPanel::kTextColumns,
                      [this](int n) { return RecordPanel->TextComboEdit(n); });
}

TEditEmployeeForm::~TEditEmployeeForm() = default;

// ---------------------------------------------------------------- create and show

void TEditEmployeeForm::FormShow() {
    TEmployeeRecordWindow::FormShow();
    // Centred over the list window, which fills the main window.
    PlaceOverOpener();
    LoadFieldLayout();
    const TField* dept = EditDataSet ? EditDataSet->FindField(QStringLiteral("COMPANY_ID")) : nullptr;
    const QString deptId = dept ? dept->AsString() : QString();
    const QString path = deptId.isEmpty() ? QString() : GetDeptPath(deptId);
    SetHeaderText(path.isEmpty() ? NewRecordDeptName : path);
    if (AutoAdd)
        Button_addClick();
    if (AutoEdit)
        button_editClick();
    if (editing())
        numberEdit()->setFocus();
    ShowEmployeePhoto();
}

void TEditEmployeeForm::LoadFieldLayout() {
    loadFieldLayout(EmployeeEditorLayout(*RecordPanel, Button_Type, Button_Copy, button_photo));
    // The layout switches copy on; it stays off without the add right.
    if (!Rights.AddRight)
        Button_Copy->setEnabled(false);
}

void TEditEmployeeForm::ShowRecordHeader() {
    const TField* dept = EditDataSet ? EditDataSet->FindField(QStringLiteral("COMPANY_ID")) : nullptr;
    const QString deptId = dept ? dept->AsString() : QString();
    SetHeaderText(deptId.isEmpty() ? QString() : GetDeptPath(deptId));
}

bool TEditEmployeeForm::onRecord() const {
    return EditDataSet && EditDataSet->Active() && !EditDataSet->IsEmpty();
}

QString TEditEmployeeForm::field(const QString& name) const {
    const TField* f = onRecord() ? EditDataSet->FindField(name) : nullptr;
    return f ? f->AsString() : QString();
}

TQZDBEdit* TEditEmployeeForm::nameEdit() const {
    return RecordPanel->QZDBEdit5;
}

void TEditEmployeeForm::restoreColouring() {
    DS->ActiveColor = true;
    if (EditDataSet && EditDataSet->QZDS)
        EditDataSet->QZDS->SetActiveColor(true);
}

// ---------------------------------------------------------------- records

void TEditEmployeeForm::Button_addClick() {
    TEmployeeRecordWindow::Button_addClick();
    SetHeaderText(NewRecordDeptName);
    ShowEmployeePhoto();
    EditDataSet->FieldByName(QStringLiteral("COMPANY_ID"))->SetAsString(NewRecordDeptId);
    EditDataSet->FieldByName(QStringLiteral("COMPANY_DEPT_NAME"))->SetAsString(NewRecordDeptName);
    focusNumberEditForChecks();
}

void TEditEmployeeForm::button_saveClick() {
    // The texts as typed, before anything reaches the record.
    requireText(numberEdit(), Shared().EmployeeIdCaption);
    requireText(nameEdit(), Shared().EmployeeNameCaption);
    if (EditDataSet)
        EditDataSet->QuietChange = false;
    restoreColouring();
    TEmployeeRecordWindow::button_saveClick();
    // A deleted photo's file goes once its record is saved without a kind;
    // a save the database refused leaves the record in edit and the removal
    // pending for the next save.
    if (editing())
        return;
    const QString removed = std::exchange(m_photoToRemove, QString());
    if (!removed.isEmpty() && field(QStringLiteral("EMPLOYEE_RECORD_ID")) == removed &&
        field(QStringLiteral("EMPLOYEE_PICTURE")).isEmpty())
        RemoveEmployeePhotoFile(removed);
}

void TEditEmployeeForm::button_cancelClick() {
    if (EditDataSet)
        EditDataSet->QuietChange = false;
    restoreColouring();
    m_photoToRemove.clear(); // the kind comes back, and the file stays
    TEmployeeRecordWindow::button_cancelClick();
    showCurrentRecord();
}

void TEditEmployeeForm::button_deleteClick() {
    // The list window's delete: its confirmation, its dependent records and
    // the photo of a record really deleted.
    if (ListWindow) {
        ListWindow->button_deleteClick();
    } else {
        const bool stored = onRecord() && !editing();
        const QString kind = stored ? field(QStringLiteral("EMPLOYEE_PICTURE")) : QString();
        const QString id = stored ? field(QStringLiteral("EMPLOYEE_RECORD_ID")) : QString();
        const int rows = stored ? EditDataSet->RecordCount() : 0;
        TEmployeeRecordWindow::button_deleteClick();
        if (stored && EditDataSet->RecordCount() < rows)
            DeleteEmployeePhotoFile(kind, id);
    }
    showCurrentRecord();
}

void TEditEmployeeForm::showCurrentRecord() {
    ShowRecordHeader();
    ShowEmployeePhoto();
}

void TEditEmployeeForm::Button_CopyClick() {
    // A copy is a new record: it needs the add right, as every other way to one does.
    if (!Rights.AddRight)
        return;
    if (!EditDataSet || !EditDataSet->Active() || editing() || EditDataSet->IsEmpty())
        return;
    TQZQuery& set = *EditDataSet;
    // The stored values themselves, so that numbers keep every digit; the
    // department's name follows COMPANY_ID by itself.
    std::vector<std::pair<TField*, QVariant>> kept;
    for (int i = 0; i < set.FieldCount(); ++i) {
        TField* f = set.Fields(i);
        if (f->FieldKind() == fkData && !keptByTheCopy(f->FieldName()))
            kept.emplace_back(f, f->Value());
    }
    // The copy opens as a new record that is not saved yet: the number, name
    // and identity card it shares with its source must be changed before the
    // save's checks let it in, or the user cancels and nothing is stored.
    try {
        set.Append();
        for (const auto& [field, value] : kept)
            field->SetValue(value);
        set.FieldByName(QStringLiteral("EMPLOYEE_PICTURE"))->SetAsString(QString());
    } catch (...) {
        if (editing())
            set.Cancel();
        throw;
    }
    PhotoBox->hide();
    focusNumberEditForChecks();
}

void TEditEmployeeForm::Button_TypeClick() {
    if (!editing() || !DeptPicker)
        return;
    ForceFocus(DeptPicker);
    if (Ui().RunModal(*DeptPicker) != QDialog::Accepted)
        return;
    const QString id = DeptPicker->DeptId;
    const QString name = DeptPicker->DeptName;
    EditDataSet->FieldByName(QStringLiteral("COMPANY_ID"))->SetAsString(id);
    EditDataSet->FieldByName(QStringLiteral("COMPANY_DEPT_NAME"))->SetAsString(name);
    NewRecordDeptId = id;
    NewRecordDeptName = name;
    SetHeaderText(GetDeptPath(id));
}

void TEditEmployeeForm::DSStateChange() {
    const TDataSetState s = DS->State();
    const bool edit = s == dsEdit || s == dsInsert;
    Button_Type->setEnabled(edit);
    Button_Copy->setEnabled(!edit && Rights.AddRight);
    button_photo->setEnabled(!edit);
    if (edit)
        RecordPanel->QZDBComboBox_EMPLOYEE_SEX->raise();
    else
        RecordPanel->QZDBEdit_EMPLOYEE_SEX->raise();
}

// ---------------------------------------------------------------- dates and pick lists

bool TEditEmployeeForm::PickTextFieldValue(int n) {
    if (n < 1 || n > TEmployeeRecordPanel::kTextColumns)
        return false;
    const QString column = QStringLiteral("EMPLOYEE_TEXT_FIELD") + QString::number(n);
    return pickListValue(column, Shared().EmployeeTextFieldCaption[n],
                         QStringLiteral("QZ_") + column + QStringLiteral("_TABLE"));
}

// ---------------------------------------------------------------- the photo

void TEditEmployeeForm::button_photoClick() {
    if (editing())
        return; // load and delete start from a record being browsed
    const int answer = Rights.AddRight
                           ? ChooseOneOfThree(QStringLiteral("装载照片"), QStringLiteral("删除照片"),
                                              QStringLiteral("导出照片"), QStringLiteral("操作选择窗口"))
                           : 3;
    switch (answer) {
    case 1:
        LoadEmployeePhoto();
        break;
    case 2:
        DeleteEmployeePhoto();
        break;
    case 3:
        if (field(QStringLiteral("EMPLOYEE_PICTURE")).isEmpty())
            ShowInfoBox(QStringLiteral("没有照片"));
        else
            ExportEmployeePhoto();
        break;
    default:
        break;
    }
}

void TEditEmployeeForm::LoadEmployeePhoto() {
    if (!onRecord())
        return;
    const QString chosen = Ui().OpenFileName(this, QString());
    if (chosen.isEmpty())
        return;
    const QString shortName = QFileInfo(chosen).fileName();
    if (shortName.isEmpty()) {
        ShowInfoBox(QStringLiteral("必须选择要保存的照片文件"));
        return;
    }
    const TEmployeePhotoBox::TState shown = PhotoBox->State();
    const QString kind = CheckPhotoFile(chosen, shortName);
    if (kind.isEmpty()) {
        PhotoBox->Restore(shown);
        return;
    }
    const QString oldKind = field(QStringLiteral("EMPLOYEE_PICTURE"));
    bool posted = false;
    try {
        // The copy waits beside the old photo until the record names its kind.
        TStagedFileCopy copy(chosen, EmployeePhotoFile(field(QStringLiteral("EMPLOYEE_RECORD_ID"))));
        if (!copy.Copied())
            throw EAbort();
        postPhotoKind(kind);
        posted = true;
        if (!copy.Commit())
            throw EAbort();
        // The old picture is gone: a kind that is not shown leaves nothing in view.
        if (!IsShownPhotoKind(kind))
            PhotoBox->hide();
    } catch (...) {
        if (editing())
            EditDataSet->Cancel();
        DS->ActiveColor = true;
        EditDataSet->QuietChange = false;
        // The old photo stayed: its kind goes back with it.
        if (posted) {
            try {
                postPhotoKind(oldKind);
            } catch (...) {
                if (editing())
                    EditDataSet->Cancel();
                DS->ActiveColor = true;
                EditDataSet->QuietChange = false;
            }
        }
        PhotoBox->Restore(shown);
        ShowErrorBox(QStringLiteral("照片文件转存过程发生错误"));
    }
}

void TEditEmployeeForm::postPhotoKind(const QString& kind) {
    TQZQuery& set = *EditDataSet;
    set.QuietChange = true;
    DS->ActiveColor = false;
    set.Edit();
    set.FieldByName(QStringLiteral("EMPLOYEE_PICTURE"))->SetAsString(kind);
    set.QuietChange = true;
    DS->ActiveColor = false;
    set.Post();
    // A write the database refused has been reported and left the record in edit.
    if (editing())
        throw EAbort();
    DS->ActiveColor = true;
}

QString TEditEmployeeForm::CheckPhotoFile(const QString& fileName, const QString& shortName) {
    if (!QFile::exists(fileName)) {
        ShowInfoBox(QStringLiteral("照片文件:") + fileName + QStringLiteral("\r\n") +
                    QStringLiteral("该照片文件不存在"));
        return {};
    }
    const qsizetype dot = shortName.lastIndexOf(QLatin1Char('.'));
    const QString kind = dot < 0 ? QString() : shortName.mid(dot).toUpper();
    if (IsShownPhotoKind(kind)) {
        QImage picture;
        if (!ReadEmployeePhoto(fileName, kind, picture)) {
            ShowInfoBox(QStringLiteral("照片文件装载过程发生错误"));
            return {};
        }
        PhotoBox->SetPicture(picture);
    }
    return kind;
}

void TEditEmployeeForm::DeleteEmployeePhoto() {
    if (!onRecord())
        return;
    if (field(QStringLiteral("EMPLOYEE_PICTURE")).isEmpty()) {
        ShowInfoBox(QStringLiteral("没有该员工的照片资料"));
        return;
    }
    const QString id = field(QStringLiteral("EMPLOYEE_RECORD_ID"));
    const QString file = EmployeePhotoFile(id);
    if (file.isEmpty() || !QFile::exists(file))
        return;
    if (!AskYesNo(QStringLiteral("是否删除照片")))
        return;
    EditDataSet->QuietChange = true;
    EditDataSet->Edit();
    EditDataSet->FieldByName(QStringLiteral("EMPLOYEE_PICTURE"))->SetAsString(QString());
    m_photoToRemove = id;
    PhotoBox->hide();
}

void TEditEmployeeForm::ExportEmployeePhoto() {
    if (!onRecord())
        return;
    const QString chosen = Ui().SaveFileName(
        this, QString(), field(QStringLiteral("EMPLOYEE_NAME")) + field(QStringLiteral("EMPLOYEE_PICTURE")));
    if (chosen.isEmpty())
        return;
    const QString id = field(QStringLiteral("EMPLOYEE_RECORD_ID"));
    const QString file = EmployeePhotoFile(id);
    if (file.isEmpty() || !QFile::exists(file)) {
        ShowInfoBox(QLatin1Char('"') + id + QLatin1Char('"') + QStringLiteral("图片文件不存在"));
        return;
    }
    if (!CopyFileReplacing(file, chosen))
        ShowInfoBox(QStringLiteral("图片成功导出错误"));
    else
        ShowInfoBox(QStringLiteral("图片成功导出到：") + chosen);
}

void TEditEmployeeForm::ShowEmployeePhoto() {
    ::ShowEmployeePhoto(EditDataSet, *PhotoBox);
}
