#pragma once

// The row models of the preview window (text rows, lines, facts, listing, pages): one role
// per field, by the field's name, so a delegate takes each field as a required property. A
// new set of rows of the same length tells only the rows that differ; any other resets.
// A model given a step takes a long set of rows in by turns: the view makes a delegate for
// every row that lands in sight at once, so the first screenful comes a step a frame apart,
// the rest in one go. Given the view's layout, a step lays it out after each row it takes
// and ends once its time is spent. A long set of rows that goes is freed on a thread.

#include <QAbstractItemModel>
#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqml.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "level_ui/row_list.h"
#include "lib/thread.h"

namespace kvn {

// Tens of thousands of a text's rows or lines take the UI thread milliseconds to free; from
// this many on, a set that goes is freed on a thread of its own.
inline constexpr std::size_t preview_rows_freed_apart = 4096;

// Frees `value` on a thread named `name` (here, if none can be started).
template <class T>
void free_apart(const char* name, T value) {
    auto held = std::make_shared<T>(std::move(value));
    start_detached_thread(name, [held] { *held = T{}; });
}

class PreviewRows : public QAbstractListModel, public RowList<QVariantList> {
    Q_OBJECT

public:
    // `step` rows a turn until `stepped` rows are in; 0 takes every set at once.
    explicit PreviewRows(QList<QByteArray> fields, std::size_t step = 0, std::size_t stepped = 0,
                         QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override { return row_count(parent); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Each row as a map by field name; a missing field is an empty value.
    void set_maps(const QVariantList& maps);
    QVariantList maps() const;
    // One string per row, for a model of one field.
    void set_strings(const QStringList& strings);
    // Rows made ready off the UI thread, in the order of the fields.
    void set_rows(std::vector<QVariantList> rows);
    // The same list read again, perhaps longer or shorter: the rows that differ are told in
    // place and the end grows or shrinks, with no reset, so the view keeps its delegates and
    // its place. Rows still waiting to come in arrive with it; with none shown yet it is a new
    // set, unless the update before took every row away: then it comes in at once.
    void update_rows(std::vector<QVariantList> rows);
    // Every row set, including those still to come in.
    QStringList strings() const;
    std::size_t size() const { return rows_.size() + waiting(); }
    // Rows set but not yet in the model.
    std::size_t waiting() const { return waiting_.size() - next_waiting_; }
    // The view's layout, run at once: its new delegates are made in the step, not in the next
    // frame, so a step stops after `budget` rather than after a fixed count of rows.
    void lay_out_steps_with(std::function<void()> lay_out, std::chrono::microseconds budget);

private:
    friend class RowList<QVariantList>;
    void take_step();
    void take_waiting(std::size_t count);
    // Replaces the rows in the model, as RowList does.
    void take_rows(std::vector<QVariantList> rows);
    template <class F>
    void each_row(F&& f) const;

    QList<QByteArray> fields_;
    std::size_t step_ = 0;
    std::size_t stepped_ = 0;
    // The rows past those in the model, in order, from `next_waiting_` on.
    std::vector<QVariantList> waiting_;
    std::size_t next_waiting_ = 0;
    QTimer step_timer_;
    bool emptied_ = false;  // the last update took every row away
    std::function<void()> lay_out_;
    std::chrono::microseconds budget_{0};
};

// The number of rows of a model, as a property bindings can follow: "none" counts 0.
class ModelRowCount : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel* model READ model WRITE set_model NOTIFY model_changed)
    Q_PROPERTY(int count READ count NOTIFY count_changed)

public:
    using QObject::QObject;

    QAbstractItemModel* model() const { return model_; }
    void set_model(QAbstractItemModel* model);
    int count() const { return count_; }

Q_SIGNALS:
    void model_changed();
    void count_changed();

private:
    void recount();

    QPointer<QAbstractItemModel> model_;
    QList<QMetaObject::Connection> connections_;
    int count_ = 0;
};

}  // namespace kvn
