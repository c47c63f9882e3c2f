#pragma once
// "Gerar Arquivo pro Sintegra": the period (the current month when shown)
// and the purpose of record 10; "&Confirmar" computes the records (with a
// progress dialog that can be cancelled) and shows them, then offers the
// save; "Salvar Arquivo Sintegra" saves them again.
#include <QDialog>
#include <QStringList>

class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

// The fields every screen that generates the Sintegra file shows, in this
// order: the period ("DataInicial", "DataFinal", yellow, with the tela's
// event filter), the purposes of record 10 ("RB10_Normal", "RB10_RetTotal",
// "RB10_RetAdtiva", "RB10_Desfaz" in "GroupBox4"), the records ("Memo1",
// read-only, fixed pitch) and the progress ("ProgressBar1").
struct CamposSintegra {
    QLineEdit *dataInicial = nullptr;
    QLineEdit *dataFinal = nullptr;
    QRadioButton *finalidade[4] = {};
    QPlainTextEdit *memo = nullptr;
    QProgressBar *progresso = nullptr;
};

// Builds the fields above on tela, appending them to layout; the captions of
// the two dates are the caller's (with or without their shortcuts).
CamposSintegra montaCamposSintegra(QDialog *tela, QVBoxLayout *layout, const QString &rotuloInicial,
                                   const QString &rotuloFinal);

class TFrmGerarSintegra : public QDialog {
    Q_OBJECT
public:
    explicit TFrmGerarSintegra(QWidget *parent = nullptr);

    void BitBtn1Click(); // "&Confirmar"
    void BitBtn3Click(); // "Salvar Arquivo Sintegra"
    // The file last saved (empty before the first save).
    QString arquivoSalvo() const { return m_salvo; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QLineEdit *m_inicio;
    QLineEdit *m_fim;
    QRadioButton *m_finalidade[4];
    QPlainTextEdit *m_memo;
    QProgressBar *m_progresso;
    QPushButton *m_confirmar;
    QPushButton *m_salvar;
    QStringList m_registros;
    QString m_periodo; // mmyy of the period of the records
    QString m_salvo;
};
