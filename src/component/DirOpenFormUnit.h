#pragma once
// The folder chooser: TDirOpenForm lists the drives and, like the platform's
// folder list box, the opened folder's ancestors followed by its sub-folders;
// the edit below shows the folder of the current item. TOpenDirDialog is the
// component the routines create: it captions the form by its kind, sets the
// font of its language, runs it and hands back the folder with one closing
// separator.

#include <QDialog>
#include <QListWidget>
#include <QObject>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

enum TLanguage { GB, BIG5 };
enum TDialogType { Open, Save };

// The folder list: the opened folder's path from the root down (each level
// indented one step more), then its sub-folders in name order. A double click
// opens an item's folder.
class TDirectoryListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TDirectoryListBox(QWidget* parent = nullptr);

    QString Directory() const { return m_directory; }
    // Opens a folder: the list is made anew and its item becomes current.
    void SetDirectory(const QString& path);
    // The full path of an item (of the current one with -1).
    QString ItemPath(int index = -1) const;

Q_SIGNALS:
    void DirectoryChanged(const QString& path);

private:
    QString m_directory;
    QStringList m_paths; // the folder of each item
};

class TDirOpenForm : public QDialog {
    Q_OBJECT
public:
    TDirOpenForm();

    QLabel* Label1;
    QComboBox* DriveComboBox1;
    QToolButton* SpeedButton1; // one level up in the list
    TDirectoryListBox* DirectoryListBox1;
    QLabel* Label2;
    QLineEdit* Edit1;
    QPushButton* button_ok;
    QPushButton* button_close;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showCurrentItem();
    void upOneItem();
    void okClick();
};

class TOpenDirDialog : public QObject {
    Q_OBJECT
public:
    explicit TOpenDirDialog(QObject* owner = nullptr);
    ~TOpenDirDialog() override;

    TLanguage Language = GB;
    TDialogType DialogType = Open;

    // Captions and sets the font of the form, shows it modally; true on OK.
    bool Execute();
    // The trimmed folder of the form's edit, with a closing separator added
    // when it has none.
    void GetDirectory(QString& dir) const;

    TDirOpenForm* Form() const { return m_form.get(); }

private:
    std::unique_ptr<TDirOpenForm> m_form;
};
