#pragma once
// The till's fiscal menu ("Menu Fiscal"): the frame every fiscal action
// shares. Each action first runs the fiscal gate (and stops, with the focus
// on Edit3, while BloqueioFiscal is "SIM"), then clears the listing and
// fills it with what it prints or saves; files go into the MFD folder under
// the program folder, signed with their EAD line. The menu opens for any
// operator. Actions that are not built yet are shown disabled.
#include <QByteArray>
#include <QDate>
#include <QDialog>
#include <QString>
#include <utility>

namespace Ecf {
class AcessoDaruma;
class BematechApi;
class DarumaApi;
} // namespace Ecf

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class TFrmVendralPed : public QDialog {
    Q_OBJECT
public:
    explicit TFrmVendralPed(QWidget *parent = nullptr);

    static inline const QString Titulo = QStringLiteral("Vendral Versão ZEPH7 / Menu Fiscal   -   PAF -  ECF");
    static inline const QString TextoRepouso = QStringLiteral("Listagem em Tela e Gravado em TXT");
    static inline const QString TextoAguarde = QStringLiteral("Aguarde Gerando o Arquivo...");
    // The status after a save that failed: the listing is on the screen only.
    static inline const QString TextoNaoGravado = QStringLiteral("Listagem em Tela - Arquivo TXT NÃO Gravado");

    QPlainTextEdit *Memo1 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label_Local_Grava = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr;
    QRadioButton *RadioButton3 = nullptr, *RadioButton4 = nullptr;
    QRadioButton *RadioButton5 = nullptr, *RadioButton6 = nullptr;
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr;
    QLineEdit *V_DataInicial = nullptr, *V_DataFinal = nullptr;
    QLabel *LBL_EMPRESA_USUARIA_ECF = nullptr, *LBL_CNPJ_USUARIO_ECF = nullptr, *LBL_Serie = nullptr,
           *LBL_Marca = nullptr, *LBL_Modelo = nullptr, *LBL_Versao_ECF = nullptr, *LBL_Caixa = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr, *Button4 = nullptr,
                *Button5 = nullptr;
    QPushButton *Btn_Verifica_GT_Serie = nullptr;
    QPushButton *GERA_EAD = nullptr;
    QPushButton *PAF_Configura_Impressora = nullptr;
    QPushButton *Button14 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QPushButton *Btn_IndiceTec = nullptr;
    QPushButton *Button13 = nullptr;
    // The period's files: the Sintegra and SPED generators and the daily
    // SPED import of the printer's EFD lines.
    QPushButton *Button18 = nullptr, *BitBtn2 = nullptr, *Btn_gera_sped_diario = nullptr;

    // The action prologue: the gate; false (focus on Edit3) while blocked.
    bool prologoAcao();
    // With a Bematech (`tipo`), the last Z reduction checked: true when the
    // till is blocked by it (the fiscal day is closed or another printer is on).
    bool diaFechadoNaBematech(int tipo);
    // The listing and the labels back to rest.
    void limpaListagem();
    // The interval typed in `de` and `ate`, dates or numbers: false, after
    // saying so with the cursor in `de`, when a side is empty or not of that kind.
    bool intervaloValido(QLineEdit *de, QLineEdit *ate, bool porData);
    // The MFD mirror (Button4) or file (`arquivo`, Button5) of the interval
    // in Edit3/Edit4, read by the till's printer.
    void leituraMfd(bool arquivo);

    // "Parametros de Configuração" and "Tab.Indice Técnico Produção".
    void BitBtn3Click();
    void Btn_IndiceTecClick();
    // "Configura Impressora Fiscal" (the hidden button): the MD5 list into
    // the listing, the printer's and the program's identification recorded.
    void PAF_Configura_ImpressoraClick();
    // "N - IDENTIFICAÇÃO DO PAF-ECF": the report on the printer, then the
    // signed identification file; with a Bematech whose day is closed,
    // nothing.
    void Button14Click();
    // The readings: "Leitura X  [LX]", the complete and the simplified
    // fiscal-memory readings, "Espelho MFD" and "Arquivo MFD", on the
    // printer of PARAMETROS.TIPOIMPRES. Files land in MFD\ under names
    // whose typed parts keep only their letters and digits, and are signed.
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    // Signs MFD\ArquivoEAD.
    void GERA_EADClick();
    // Saves the listing as MFD\<nome>, signed; shows where.
    bool gravaListagem(const QString &nome);
    // The status once a file's save ended: at rest when it was written, else
    // that it was not.
    void mostraGravacao(bool gravado);
    void Button18Click();
    void BitBtn2Click();
    void Btn_gera_sped_diarioClick();
    // The PAF files: "Movimento por ECF" for the period of V_DataInicial
    // and V_DataFinal; the stock files (total, partial) and the product
    // file of the session's company, named from the interval Edit3/Edit4;
    // the payment-means report of that interval.
    void BitBtn1Click();
    void Button15Click();
    void Button19Click();
    void Button16Click();
    void Button17Click();
    // The movement file of [de, ate] as the post-Z chain asks for it.
    void movimentoPorEcf(const QDate &de, const QDate &ate);

    // Shown maximized over the screen it opens on.
    void setVisible(bool visivel) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    // Writes the signed listing `nome` into the fiscal menu's folder and, once
    // it is written, names it (the box and the label); a failure says why.
    void mostraGravado(const QString &nome, const QStringList &registros);
    void leituraMemoriaFiscal(bool completa);
    void espelhoDaruma();
    void espelhoBematech();
    void arquivoMfdBematech();
    void arquivoMfdDaruma();
    // The Daruma library's answer checked, then its result file read,
    // shown, saved signed as `nome` in MFD\ and said; `falhou` and `gerado`
    // are the status texts of each end.
    // The Bematech library of the mirror and the MFD file, or null (said,
    // and the status back at rest) when there is none, the printer does not
    // answer or its model has no MFD.
    Ecf::BematechApi *bematechComMfd();
    // A Daruma reading's start: the library (null when there is none), the
    // memo cleared and the library's result file `resultado` of an earlier
    // run removed, so an old file is never shown as the new one.
    Ecf::DarumaApi *iniciaLeituraDaruma(const QString &resultado);
    void mostraArquivoDaruma(Ecf::AcessoDaruma &daruma, const QString &resultado, const QString &nome,
                             const QString &falhou, const QString &gerado);
    // The interval typed in Edit3 and Edit4 put in the form `formato` gives
    // (both fields show it), as the printer library takes it.
    std::pair<QByteArray, QByteArray> formataIntervalo(QString (*formato)(const QString &));
    void FormShow();
    void criaControles();
    void repinta();
    void criaBotoesPeriodo(QWidget *grupo);
    void criaBotoesArquivosPaf();
    void tabelaPaf(int tabela);
};
