#pragma once
// Data sources and data links: a data source stands between a data set and the
// controls that show it; each control holds a data link that the source tells
// about scrolling, state and value changes.

#include "DataSet.h"

#include <QList>
#include <QObject>
#include <functional>

class TDataLink;

class TDataSource {
public:
    TDataSource();
    explicit TDataSource(TDataSet* dataSet);
    virtual ~TDataSource();
    TDataSource(const TDataSource&) = delete;
    TDataSource& operator=(const TDataSource&) = delete;

    QString Name;
    bool AutoEdit = true;
    // The window the data source belongs to, like a component's owner.
    QObject* Owner = nullptr;
    // The data sources that belong to an owner, in the order they were made.
    static QList<TDataSource*> OwnedBy(const QObject* owner);

    TDataSet* DataSet() const { return m_dataSet; }
    void SetDataSet(TDataSet* dataSet);
    TDataSetState State() const { return m_dataSet ? m_dataSet->State() : dsInactive; }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);

    std::function<void(TDataSource*)> OnStateChange;
    std::function<void(TDataSource*, TField*)> OnDataChange; // field null: the whole record
    std::function<void(TDataSource*)> OnUpdateData;

    // Puts the data set into edit state when AutoEdit allows it.
    void Edit();

    // Called by the data set.
    void DataEvent(TDataEvent event, TField* field);
    void DataSetDestroyed(TDataSet* dataSet);

private:
    friend class TDataLink;
    void addLink(TDataLink* link) { m_links.append(link); }
    void removeLink(TDataLink* link) { m_links.removeAll(link); }

    TDataSet* m_dataSet = nullptr;
    bool m_enabled = true;
    TDataSetState m_lastState = dsInactive;
    QList<TDataLink*> m_links;
};

class TDataLink {
public:
    TDataLink() = default;
    virtual ~TDataLink();
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;

    TDataSource* DataSource() const { return m_source; }
    void SetDataSource(TDataSource* source);
    TDataSet* DataSet() const { return m_source ? m_source->DataSet() : nullptr; }
    bool Active() const;
    bool Editing() const { return m_editing; }
    // A read-only link never edits: setting it updates the editing state at once.
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) {
        m_readOnly = readOnly;
        updateEditing();
    }
    // Puts the data set into edit state; false when it cannot be edited.
    bool Edit();

    // Notifications; the default does nothing.
    virtual void ActiveChanged() {}
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    virtual void DataSetScrolled(int /*distance*/) { DataSetChanged(); }
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void RecordChanged(TField* /*field*/) {}
    virtual void EditingChanged() {}
    virtual void UpdateData() {}
    virtual void CheckBrowseMode() {}

private:
    friend class TDataSource;
    void dataEvent(TDataEvent event, TField* field);
    void updateEditing();

    TDataSource* m_source = nullptr;
    bool m_editing = false;
    bool m_readOnly = false;
};

// The link of a control bound to one field.
class TFieldDataLink : public TDataLink {
public:
    QString FieldName() const { return m_fieldName; }
    void SetFieldName(const QString& name);
    TField* Field() const { return m_field; }
    bool CanModify() const;
    // The control's text differs from the field: UpdateRecord asks it back.
    void Modified() { m_modified = true; }
    void Reset(); // the control shows the field again

    std::function<void()> OnDataChange;
    std::function<void()> OnEditingChange;
    std::function<void()> OnUpdateData;
    std::function<void()> OnActiveChange;

    void ActiveChanged() override;
    void RecordChanged(TField* field) override;
    void LayoutChanged() override;
    void EditingChanged() override;
    void UpdateData() override;

private:
    void updateField();
    QString m_fieldName;
    TField* m_field = nullptr;
    bool m_modified = false;
};
