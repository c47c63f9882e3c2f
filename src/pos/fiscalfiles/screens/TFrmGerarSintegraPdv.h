#pragma once
// The till's "Gerar Arquivo pro Sintegra", registered as TFrmGerarSintegra:
// the period (the current month when shown) and the purpose of record 10;
// "&Confirmar Sintegra" makes the records with the till's rules, shows them
// and saves them signed into the MFD folder under the PAF-ECF name;
// "&Salvar Arquivo Sintegra" saves them again. With a Daruma printer two more
// buttons ask the printer for its reductions (C:\SINTEGRA.TXT) and store
// them as the file's 60M/60A data. "SPED FISCAL" opens the SPED screen when
// the program has it.
#include <QDialog>
#include <QStringList>

class QDate;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

class TFrmGerarSintegraPdv : public QDialog {
    Q_OBJECT
public:
    explicit TFrmGerarSintegraPdv(QWidget *parent = nullptr);

    void BitBtn1Click();       // "&Confirmar Sintegra"
    void BitBtn3Click();       // "&Salvar Arquivo Sintegra"
    void Btn_DarumaClick();    // stores the Daruma file's reductions
    void BTNMENU_FISCALClick(); // the Daruma library writes C:\SINTEGRA.TXT
    void Btn_Sped_FiscalClick();

    // The file last saved, full path (empty before the first save).
    QString arquivoSalvo() const { return m_salvo; }

    QLineEdit *DataInicial = nullptr, *DataFinal = nullptr;
    QRadioButton *RB10_Normal = nullptr, *RB10_RetTotal = nullptr, *RB10_RetAdtiva = nullptr, *RB10_Desfaz = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr, *Btn_Daruma = nullptr,
                *BTNMENU_FISCAL = nullptr, *Btn_Sped_Fiscal = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    // The typed period, or false with the message shown.
    bool periodo(QDate *inicio, QDate *fim);
    void ocupado(bool sim);

    QStringList m_registros;
    QString m_salvo;
};
