#pragma once
// The client register (CLIENTE), screen 3: persons ("F") and companies
// ("J") with their labels, masks and fields, the code typed by hand or
// taken at "&Novo" (PARAMETROS.CODIGO_DIGITADO), the save checks, the
// CPF/CNPJ checks, the city choice, the search by seven keys and by name
// (F8), the photo, the e-mail link and the record cards. Client 0
// "CONSUMIDOR FINAL" is kept and never deleted.
#include "ui/TFrmCadastroBase.h"

#include <QHash>
#include <QList>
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
class ModeloCompras;

class TFrmCadCliente : public TFrmCadastroBase {
    Q_OBJECT
public:
    explicit TFrmCadCliente(QWidget *parent = nullptr);

    // Puts the picture `dados` (a picture file's bytes, or null to remove
    // it) into the current client: saved with the row being edited, else
    // at once. False (with the reason shown) when it could not be saved.
    bool gravaFoto(const QVariant &dados);

    QTabWidget *PageControl1, *PageControl2;
    QWidget *TabSheet1, *TabSheet2, *TabSheet3, *TabSheet7, *TabSheet11;
    QLabel *LblCliente, *Labelcliente2, *LblCPF_CNPJ, *LblRG_INSC, *LblNascimento, *LblSexo;
    QLabel *DBImage1;
    QPushButton *BtnEnviarEmail, *BtnOutrosDados, *BitBtnextrato;
    QPushButton *BtnAdicionarFoto, *BtnRemoverFoto, *BtnColarFoto;
    QRadioButton *RB_PessoaFisica, *RB_PessoaJuridica;
    QMenu *PopupMenu1;
    QAction *FichaIndividual, *FichaCompleta;

    // "Optometria": the evaluation, the order ticket and the technicians.
    QTabWidget *PageControl3;
    QWidget *TabSheet8, *TabSheet9, *TabSheet10;
    QComboBox *DBLookupComboBox1;
    QPushButton *BitBtn17, *BitBtn21, *BitBtn20, *BitBtn18, *BitBtn16, *BitBtn19;
    QLineEdit *EditNomeTecnico, *EditConselhoTecnico;
    QPushButton *BtnNovoTecnico, *BtnGravarTecnico, *BtnVoltarTecnico;
    // "Compras" and "Pedidos Deletados".
    QTableView *DBGridCompras, *DBGrid2;
    QPushButton *BtnCores, *BtnExcluirSelecionado, *BtnImpressaoRegistros;
    QPushButton *BtnPrimeiroDeletado, *BtnAnteriorDeletado, *BtnProximoDeletado, *BtnUltimoDeletado;
    // "Outros" (a list kept on the screen only).
    QTableView *GridOutros;
    QLineEdit *EditOutrosDescricao, *EditOutrosQuantidade, *EditOutrosValor, *EditOutrosEntrada, *EditOutrosDevolucao;
    QPushButton *BtnOutrosGravar, *BtnOutrosExcluir, *BtnOutrosVoltar, *BtnOutrosNovo;

    // The prescription page's edit of `coluna` ("Avaliação" first, then
    // "Recibo"); null when the page has none.
    QLineEdit *campoOptometria(const QString &coluna, int pagina = 0) const;
    // The client shown (null when none).
    QVariant codigoAtual() const;

public slots:
    void BtnNovoClienteClick();
    void BtnEnviarEmailClick();
    void BtnAdicionarFotoClick();
    void BtnRemoverFotoClick();
    void BtnColarFotoClick();
    void FichaIndividualClick();
    void FichaCompletaClick();
    // F8: the search by the start of the name.
    void PesquisaPorNome();

    // The prescription's print buttons: the row is stored (created on the
    // first print), then the evaluation, the evaluation with the ticket, or
    // the ticket is shown.
    void ImprimeAvaliacao();
    void ImprimeAvaliacaoETalao();
    void ImprimeTalao();
    void BtnOutrosDadosClick();
    void BitBtnextratoClick();
    void BtnCoresClick();
    void BtnExcluirSelecionadoClick();
    void BtnImpressaoRegistrosClick();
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

private:
    bool codigoDigitado() const;
    void fimDoCodigoDigitado();
    void mostraTipoPessoa(bool peloTipo);
    void mostraFoto();
    void atualizaStatus();
    void aplicaAbas();
    void removeAcentos();
    QWidget *controleDe(const QString &coluna) const;
    QLineEdit *edit(const QString &coluna) const;
    QComboBox *combo(const QString &coluna) const;

    void montaOptometria();
    void montaHistorico();
    void montaOutros();
    void carregaOptometria();
    // The prescription as typed, or nothing (with the reason shown) when a
    // date or amount cannot be read.
    std::optional<QVariantMap> valoresOptometria();
    bool gravaOptometria(const QVariantMap &valores);
    void imprimeOptometria(int tipo);
    void atualizaPagina();
    void atualizaBotoesHistorico();
    bool registroGravado();

    QHash<QString, QList<QLineEdit *>> m_optometria;
    std::optional<QVariantMap> m_optometriaPendente;
    bool m_optometriaAlterada = false; // typed since it was read
    ModeloCompras *m_compras = nullptr, *m_deletados = nullptr;

    // The client that "&Novo" created with an automatic code, until it is
    // saved: "&Fechar" removes it when it was left without a name.
    QVariant m_codigoNovo;
    bool m_statusPendente = false;
    bool m_dicaIsento = false; // the ISENTO hint stays when the box is entered again
};
