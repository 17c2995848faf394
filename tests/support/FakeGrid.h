#pragma once
// A widget standing in for the program's list grid: known by its interface,
// with a saved column layout the test sets and a log of the layout rows it was
// asked to delete.

#include "Fun/QZLinks.h"

#include <QWidget>

class FakeGrid : public QWidget, public IQZNDBGrid {
public:
    explicit FakeGrid(QWidget* parent = nullptr, int tag = 0) : QWidget(parent), m_tag(tag) {}

    QStringList savedFields, savedWidths, savedOrders, deleted;
    bool saveOrder = true;

    QWidget* GridWidget() override { return this; }
    int GridTag() const override { return m_tag; }
    void SetColWidthChange(bool) override {}
    void ClearSetupGuard() override {}
    void ApplyFieldsData() override {}
    void MarkColumnsStale() override {}
    void LoadLayoutRows() override {
        LayoutFields = LoadedFields = savedFields;
        LayoutWidths = LoadedWidths = savedWidths;
        LayoutOrders = LoadedOrders = savedOrders;
    }
    bool SaveColumnOrder() const override { return saveOrder; }
    // Drops the field from the layout lists too, so a caller walking them
    // while fields are deleted is caught.
    void DeleteFieldLayout(const QString& field) override {
        deleted << field;
        const int at = int(LayoutFields.indexOf(field));
        if (at < 0)
            return;
        for (QStringList* list : {&LayoutFields, &LayoutWidths, &LayoutOrders})
            if (at < list->size())
                list->removeAt(at);
    }
    bool FooterSumsActive() const override { return false; }
    void RecomputeFooters() override {}

private:
    int m_tag;
};
