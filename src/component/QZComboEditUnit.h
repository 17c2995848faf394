#pragma once
// Edits with a part at their right end. TQZCustomComboEdit carries a small
// button (TEditButton) that the user presses, or fires with ClickKey
// (Alt+Down), to pick a value; the window answers OnButtonClick.
// TQZComboEdit is the plain control and TQZDBComboEdit the data-aware one.
// TQZLCustomComboEdit, with TQZLComboEdit and TQZLDBComboEdit, shows a caption
// there instead of a button. All of them keep their text clear of the part,
// filter typed characters by EditType and take the focus colour.

#include "Fun/QZLinks.h"
#include "component/QZEditBase.h"

#include <QKeySequence>
#include <QPixmap>
#include <QToolButton>
#include <memory>

class QLabel;

enum TGlyphKind { gkCustom, gkDefault, gkDropDown, gkEllipsis };

// The button of a combo edit: a tool button with two lines at its left edge
// that set it off from the text.
class TEditButton : public QToolButton {
    Q_OBJECT
public:
    explicit TEditButton(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
};

// An edit with an inner part of ButtonWidth pixels at its right end.
// DirectInput false or ReadOnly true make the text read-only; a data-aware
// one is also read-only unless its field's data set is being edited.
class TQZSideEdit : public TQZInputEdit, public TQZFocusStyle, public IQZControl {
    Q_OBJECT
public:
    int ButtonWidth() const { return m_buttonWidth; }
    virtual void SetButtonWidth(int width);
    QString ButtonHint() const { return m_buttonHint; }
    void SetButtonHint(const QString& hint);
    // The key that presses the button (kept without effect by the captioned edits).
    QKeySequence ClickKey = QKeySequence(Qt::ALT | Qt::Key_Down);
    bool DirectInput() const { return m_directInput; }
    void SetDirectInput(bool on);
    Qt::Alignment Alignment() const { return alignment() & Qt::AlignHorizontal_Mask; }
    void SetAlignment(Qt::Alignment horizontal) { setAlignment(horizontal | Qt::AlignVCenter); }
    TSelectEvent OnSelect;

    // Read-only as set by the window or the data source (for a data-aware edit, its link's).
    void SetReadOnly(bool readOnly) override;
    bool IsReadOnly() const override { return m_readOnly; }
    void SetStateColors(const QColor& color, const QColor& exitColor, const QColor& focusColor) override {
        SetFocusColors(color, exitColor, focusColor);
    }

protected:
    TQZSideEdit(QWidget* parent, TImeRule rule);
    // The inner part at the right end; it fills it with its own child.
    QWidget* Side() const { return m_side; }
    // The data-aware edits bind a field; then the edit follows its data set's state.
    void BindField();
    TQZEditFieldLink* FieldLink() const { return m_data.get(); }
    // A key the edit handles before the typed-input rules; true when handled.
    virtual bool SideKey(QKeyEvent*) { return false; }
    void UpdateReadOnly();
    void LayoutSide();

    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    QWidget* m_side;
    int m_buttonWidth = 21;
    QString m_buttonHint;
    bool m_directInput = true;
    bool m_readOnly = false;
    std::unique_ptr<TQZEditFieldLink> m_data;
};

class TQZCustomComboEdit : public TQZSideEdit {
    Q_OBJECT
public:
    TEditButton* Button() const { return m_button; }
    bool ButtonEnabled() const { return m_buttonEnabled; }
    // False disables the button and, while ButtonVisible, hides it (width 0);
    // true enables it and gives it back the width it had at creation.
    void SetButtonEnabled(bool enabled) override;
    bool ButtonVisible() const { return m_buttonVisible; }
    void SetButtonVisible(bool visible);
    // A width of 1 or less hides the button's part.
    void SetButtonWidth(int width) override;
    QString ButtonCaption() const;
    void SetButtonCaption(const QString& caption);
    // The button's picture: NumGlyphs images side by side (normal, disabled, ...).
    QPixmap Glyph() const { return m_glyph; }
    void SetGlyph(const QPixmap& glyph); // makes the kind gkCustom
    int NumGlyphs() const { return m_numGlyphs; }
    void SetNumGlyphs(int count);
    TGlyphKind GlyphKind() const { return m_glyphKind; }
    void SetGlyphKind(TGlyphKind kind);

    // Raised when the button is pressed, by the mouse or by ClickKey.
    std::function<void()> OnButtonClick;
    // Presses the button.
    void ButtonClick();

    // The ellipsis picture of a button `buttonWidth` wide: three 2 x 2 dots.
    static QPixmap EllipsisGlyph(int buttonWidth);

protected:
    TQZCustomComboEdit(QWidget* parent);
    bool SideKey(QKeyEvent* e) override;

private:
    void applyGlyph();

    TEditButton* m_button;
    int m_createdWidth = 21;
    bool m_buttonEnabled = true;
    bool m_buttonVisible = true;
    QPixmap m_glyph;
    int m_numGlyphs = 1;
    TGlyphKind m_glyphKind = gkCustom;
};

class TQZComboEdit : public TQZCustomComboEdit {
    Q_OBJECT
public:
    explicit TQZComboEdit(QWidget* parent = nullptr);

    QString EditMask() const { return inputMask(); }
    void SetEditMask(const QString& mask) { setInputMask(mask); }
    bool OEMConvert = false; // kept for the window's settings; no effect here
    QString Text() const { return text(); }
    void SetText(const QString& value) { setText(value); }

    Kind ControlKind() const override { return ComboEdit; }
};

// The data-aware combo edit of the record editors: read-only until its field's
// data set is being edited; typing asks the data source to start editing first;
// Escape restores the field's value; leaving writes the text into the field,
// and a text the field refuses keeps the focus, selected, with no message.
class TQZDBComboEdit : public TQZCustomComboEdit, public IQZFieldControl {
    Q_OBJECT
public:
    explicit TQZDBComboEdit(QWidget* parent = nullptr);

    TDataSource* DataSource() const { return FieldLink()->DataSource(); }
    void SetDataSource(TDataSource* source) { FieldLink()->SetDataSource(source); }
    QString DataField() const { return FieldLink()->DataField(); }
    void SetDataField(const QString& name) { FieldLink()->SetDataField(name); }
    TField* Field() const { return FieldLink()->Field(); }

    Kind ControlKind() const override { return DBComboEdit; }
    TDataSource* BoundDataSource() const override { return DataSource(); }
    QString BoundFieldName() const override { return DataField(); }
};

// The captioned combo edit: a caption at the right end instead of a button.
// It checks etTime (digits and ":") and leaves the input method alone.
class TQZLCustomComboEdit : public TQZSideEdit {
    Q_OBJECT
public:
    QLabel* Caption() const { return m_caption; }
    QString ButtonCaption() const;
    void SetButtonCaption(const QString& caption);
    QFont ButtonFont() const;
    void SetButtonFont(const QFont& font);
    // The caption's background colour.
    QColor ButtonColor() const;
    void SetButtonColor(const QColor& color);

protected:
    TQZLCustomComboEdit(QWidget* parent);

private:
    QLabel* m_caption;
};

class TQZLComboEdit : public TQZLCustomComboEdit {
    Q_OBJECT
public:
    explicit TQZLComboEdit(QWidget* parent = nullptr);
    QString Text() const { return text(); }
    void SetText(const QString& value) { setText(value); }
    Kind ControlKind() const override { return LComboEdit; }
};

class TQZLDBComboEdit : public TQZLCustomComboEdit, public IQZFieldControl {
    Q_OBJECT
public:
    explicit TQZLDBComboEdit(QWidget* parent = nullptr);

    TDataSource* DataSource() const { return FieldLink()->DataSource(); }
    void SetDataSource(TDataSource* source) { FieldLink()->SetDataSource(source); }
    QString DataField() const { return FieldLink()->DataField(); }
    void SetDataField(const QString& name) { FieldLink()->SetDataField(name); }
    TField* Field() const { return FieldLink()->Field(); }

    Kind ControlKind() const override { return LDBComboEdit; }
    TDataSource* BoundDataSource() const override { return DataSource(); }
    QString BoundFieldName() const override { return DataField(); }
};
