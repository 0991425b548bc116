// UpdateErrorForm "Erro de actualização no Servidor": the shared dialog for a refused row.
#pragma once

#include "data/Dataset.h"
#include "data/UpdateErrorPrompt.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;

namespace zz {

// The shared dialog for a row the database refused while a dataset's updates were
// applied: the update kind, the error, the new and old value of each data field.
class UpdateErrorDialog : public QDialog
{
    Q_OBJECT
public:
    explicit UpdateErrorDialog(QWidget *parent = nullptr);

    // UpdateErrorForm: the one instance of the program run, made on first use; making it
    // installs the dialog as the data layer's update-error prompt.
    static UpdateErrorDialog &instance();

    // Shows the kind's word and the error text, then fills the grid.
    void prepare(Dataset &dataset, const QString &errorText, UpdateKind kind);
    // One grid row per data field, in field order: new value, old value (null: empty).
    void fillUpdateData(Dataset &dataset);
    // The answer given by the last showing: Abort unless a button said otherwise.
    UpdateAction answer() const { return m_answer; }
    // The fields shown, one per grid row (indexes into the dataset's fields).
    const QList<int> &fieldsShown() const { return m_fields; }

    static QString kindWord(UpdateKind kind);

    // The dialog's controls, reached by tests and the window sweep.
    struct Controls
    {
        QLabel *kind = nullptr;
        QLabel *errorText = nullptr;
        QTableWidget *values = nullptr; // new and old value of each data field
        QPushButton *retry = nullptr;
        QPushButton *ignore = nullptr;
        QPushButton *abort = nullptr;
    };
    const Controls &controls() const { return m_ui; }

public slots:
    void reject() override; // closing the window answers abort

protected:
    void showEvent(QShowEvent *e) override;

private:
    void answerWith(UpdateAction a);

    Controls m_ui;
    UpdateAction m_answer = UpdateAction::Abort;
    QList<int> m_fields;
};

// The answer of every update-error handler: shows the dialog modally for the row the
// dataset is applying and returns Retry, Skip or Abort.
UpdateAction ShowUpdateError(Dataset &dataset, const DbError &error, UpdateKind kind);

// Makes ShowUpdateError the prompt of every dataset given to useUpdateErrorDialog.
void installUpdateErrorDialog();

// Replaces the modal wait: the function gets the prepared dialog and returns the answer
// (tests click its buttons). An empty function restores the modal dialog.
using UpdateErrorAnswer = std::function<UpdateAction(UpdateErrorDialog &form)>;
void setUpdateErrorAnswer(UpdateErrorAnswer answer);

} // namespace zz
