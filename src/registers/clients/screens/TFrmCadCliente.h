#pragma once
// The client register (CLIENTE), screen 3: persons ("F") and companies
// ("J") with their labels, masks and fields, the code typed by hand or
// taken at "&Novo" (PARAMETROS.CODIGO_DIGITADO), the save checks, the
// CPF/CNPJ checks, the city choice, the search by seven keys and by name
// (F8), the photo, the e-mail link and the record cards. Client 0
// "CONSUMIDOR FINAL" is kept and never deleted.
#include "registers/clients/screens/PaginaFotoCliente.h"
#include "registers/clients/screens/PaginaOptometria.h"
#include "registers/clients/screens/PaginasHistorico.h"
#include "ui/register/TFrmCadastroBase.h"

#include <QModelIndex>
#include <QVariant>
#include <QVariantMap>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTabWidget;
class QTableView;
class QSqlQueryModel;

class TFrmCadCliente : public TFrmCadastroBase {
    Q_OBJECT
public:
    explicit TFrmCadCliente(QWidget *parent = nullptr);

    // Puts the picture `dados` (a picture file's bytes, or null to remove
    // it) into the current client: saved with the row being edited, else
    // at once. False (with the reason shown) when it could not be saved.
    bool gravaFoto(const QVariant &dados);

    QTabWidget *PageControl1, *PageControl2;
    QWidget *TabSheet1;
    QLabel *LblCliente, *Labelcliente2, *LblCPF_CNPJ, *LblRG_INSC, *LblNascimento, *LblSexo;
    QLabel *DBImage1;
    QPushButton *BtnEnviarEmail, *BtnOutrosDados, *BitBtnextrato;
    QRadioButton *RB_PessoaFisica, *RB_PessoaJuridica;
    QMenu *PopupMenu1;
    QAction *FichaIndividual, *FichaCompleta;

    // The pages around the record (registers/clients/screens/Pagina*.h).
    PaginaOutros *TabSheet2;
    PaginaCompras *TabSheet3;
    PaginaOptometria *TabSheet7;
    PaginaPedidosDeletados *TabSheet11;
    // Their controls the other screens and the tests reach.
    QTabWidget *PageControl3;
    QWidget *TabSheet9;
    QComboBox *DBLookupComboBox1;
    QTableView *DBGridCompras, *DBGrid2;
    QPushButton *BtnImpressaoRegistros;

    // The prescription page's edit of `coluna` ("Avaliação" first, then
    // "Recibo"); null when the page has none.
    QLineEdit *campoOptometria(const QString &coluna, int pagina = 0) const;
    // The client shown (null when none).
    QVariant codigoAtual() const;

public slots:
    void BtnNovoClienteClick();
    void BtnEnviarEmailClick();
    void FichaIndividualClick();
    void FichaCompletaClick();
    // F8: the search by the start of the name.
    void PesquisaPorNome();
    void BtnOutrosDadosClick();
    void BitBtnextratoClick();
    // Double click on the purchases grid: the pre-sale closing on that document.
    void AbreFechamento(const QModelIndex &indice);

protected:
    bool antesDeGravar() override;
    void depoisDeGravar() override;
    bool podeExcluir() override;
    void localiza() override;
    void imprime() override;
    bool podeFechar() override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    // How the save cleans the client's texts of accents (the till keeps the
    // punctuation the back office blanks).
    virtual QString semAcento(const QString &texto) const;

private:
    bool codigoDigitado() const;
    void fimDoCodigoDigitado();
    void mostraTipoPessoa(bool peloTipo);
    void atualizaStatus();
    void aplicaAbas();
    void removeAcentos();
    QWidget *controleDe(const QString &coluna) const;
    QLineEdit *edit(const QString &coluna) const;
    QComboBox *combo(const QString &coluna) const;

    void voltaAosDados();
    // The first field of the page in view, when that is not the client's data.
    void focaPaginaMostrada();
    void atualizaPagina();
    void atualizaBotoesHistorico();
    bool registroGravado();

    // The client that "&Novo" created with an automatic code, until it is
    // saved: "&Fechar" removes it when it was left without a name.
    QVariant m_codigoNovo;
    PaginaFotoCliente *m_foto;
    bool m_statusPendente = false;
    bool m_dicaIsento = false; // the ISENTO hint stays when the box is entered again
};
