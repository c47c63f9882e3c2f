#pragma once
// The system parameters screen: the workstation's PARAMETROS row, the nine
// "Confp.ini" keys (TEF folders, text-note line count), the companies' header
// lines and logo with the server address file, read-only views of the sales,
// the sale plans and the transactions, editable grids of the tills' sale in
// progress, the accent cleaning and the purges of the pop-up menu.
//
// PARAMETROS is saved by "Gravar" at once (committed); "Sequencia Nota
// Fiscal" moves the invoice counter NEXT.CODIGODATA only then.
#include <QDialog>
#include <QMap>
#include <QVariantMap>
#include <memory>
#include <optional>

class CamposParametro;
class GradesParametro;
class PaginaFiliais;
class QAction;
class QButtonGroup;
class QComboBox;
class QDataWidgetMapper;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSqlQueryModel;
class QSqlTableModel;
class QTabWidget;
class QTableView;

class TFrmParametro : public QDialog {
    Q_OBJECT
public:
    explicit TFrmParametro(QWidget *parent = nullptr);
    ~TFrmParametro() override;

    // "Verificação de telas" opens TFrmVerificaTela through the screen
    // registry, modally without the screen grant; disabled while the program
    // has not registered it.

    // Control bound to a PARAMETROS column ("DBEdit" + column for edits,
    // "DBCombo" + column for lists, "DBMemo" + column for memos).
    QWidget *controle(const QString &coluna) const;

    // ---- controls named by the screen's description -------------------
    QTabWidget *PageControl1;
    QTabWidget *PageControl2; // "Parametros", "Outras Informações", "TEF"
    QPushButton *BtnEditar, *BitBtn2, *BtnCancelar, *BitBtn3;
    QLineEdit *EditTef_dial_Req, *EditTef_dial_Resp, *EditCrediShop_Req, *EditCrediShop_Resp;
    QLineEdit *EditHiper_Req, *EditHiper_Resp, *EDITTECBAN_REQ, *EDITTECBAN_RESP;
    QLineEdit *EditQuantLinhaOrcamento;
    QPushButton *BtnRetiraAcento;
    QMenu *PopupMenu1;
    QAction *ExcluirAuxilioVendas, *ExcluirComissoes, *Fechar1;
    // "Filiais": its controls are the page's own.
    PaginaFiliais *filiais() const { return m_filiais; }
    // grids
    QTableView *DBGridVendas, *DBGridItens, *DBGridAuxilioVenda, *DBGridAuxilio;
    QTableView *DBGridTipoVenda, *DBGridTipoDocumento;

    // ---- what the buttons do, callable without clicking ------------------
    // "&Gravar": asks, checks and saves; true when saved.
    bool Gravar();
    // "&Cancelar": asks and drops the changes not saved.
    void Cancelar();
    // Locks or unlocks the fields (browse / edit).
    void BloqueiaCampos();
    void LiberaCampos();
    bool camposLiberados() const { return m_liberado; }

    // The row as the controls show it, converted to the columns' types. On a
    // value that does not convert, false with the message and the control.
    bool valoresDosCampos(QVariantMap *valores, QString *mensagem = nullptr, QWidget **controle = nullptr) const;

    // "Filiais": the company row on view (CODEMPRESA, empty when none).
    QVariant empresaAtual() const;
    bool localizaEmpresa(const QString &codigo);
    // Loads the picture file as the logo of the company on view and saves it.
    bool AlteraLogotipo(const QString &arquivo);
    bool CopiaParametro();    // "Copia&r Parâmetro"
    bool GravaEmpresa();      // the page's "&Gravar"
    void AlteraIpServidor();  // "Alterar"

    // Pop-up menu commands and the accent cleaning.
    bool ExcluirAuxilioVendasClick();
    bool ExcluirComissoesClick();
    bool RetiraAcento();

public slots:
    void FormShow();
    void BtnEditarClick();
    void BitBtn2Click();
    void BtnCancelarClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public:
    // Closing, any way, writes the "Confp.ini" keys.
    void done(int result) override;

private:
    // data
    void leParametros();
    void mostraChavesConfp(const QMap<QString, QString> &valores);
    QMap<QString, QString> chavesDosCampos() const;
    void abreTabelas();
    void focaComAtraso(QWidget *w);
    void mostraPagina(int indice);

    // exits of the checked fields
    void TaxaInscExit();
    void NrLojaExit();
    void IeExit();

    std::unique_ptr<CamposParametro> m_campos;
    GradesParametro *m_grades;
    PaginaFiliais *m_filiais = nullptr;
    QVariantMap m_valores;      // the row as last read or saved
    std::optional<qint64> m_sequencia; // NEXT.CODIGODATA as last shown
    QMap<QString, QString> m_chavesLidas;
    bool m_liberado = false;
    bool m_verificando = false;
};
