/*
 * Works in two steps that meet in the database. BitBtn1Click deletes the slips stored for the
 * session's user, parses a chosen file in memory and stores its slips under the same user;
 * BitBtn2Click then settles whatever is stored for that user, so nothing passes directly from one
 * handler to the other. What is kept between them in memory is the list of lines refused while
 * reading, which heads the list shown after settling. The grid is queried afresh when the dialog
 * opens and after each successful settlement.
 */
#include "finance/settlement/screens/TFrmRetornoBoletoBanco.h"

#include "finance/settlement/logic/RetornoBoleto.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/EscolhaArquivo.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "ui/Tela.h"

#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Larger files are not bank returns of a shop.
constexpr qint64 TamanhoMaximo = 64 * 1024 * 1024;

QString linhaDeRecusa(const RetornoBoleto::LinhaRecusada &r)
{
    QString t;
    if (r.linha > 0)
        t += QStringLiteral("Linha %1: ").arg(r.linha);
    if (!r.nossoNumero.trimmed().isEmpty())
        t += QStringLiteral("[%1] ").arg(r.nossoNumero.trimmed());
    return t + r.motivo;
}

// The grid's dates as the shop reads them and amounts with two decimals.
class ModeloBoletos : public QSqlQueryModel {
public:
    using QSqlQueryModel::QSqlQueryModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Read for every role, because the alignment below depends on the type of the value shown
        // and not on the role asked for.
        const QVariant v = QSqlQueryModel::data(index, Qt::DisplayRole);
        if (role == Qt::TextAlignmentRole && (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        // The remaining roles get the model's own answer, so EditRole still returns the raw value
        // and not the formatted text.
        if (role != Qt::DisplayRole)
            return QSqlQueryModel::data(index, role);
        // Must come before the type tests: a NULL column can arrive as a null variant that still
        // carries its type, and would then print as an amount of 0,00.
        if (v.isNull())
            return QString();
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        // 1234.5 shows as "1.234,50" whatever the locale of the workstation.
        if (v.typeId() == QMetaType::Double)
            return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.toDouble(), 'f', 2);
        return v;
    }
};

} // namespace

// The widgets and the model are children of the dialog, which deletes them. The grid is filled
// last, since atualizaGrade uses both m_modelo and m_grade.
TFrmRetornoBoletoBanco::TFrmRetornoBoletoBanco(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmRetornoBoletoBanco"));
    setWindowTitle(QStringLiteral("Recebe Retorno de Boleto Bancário"));
    setProperty("Tag", 52);
    resize(980, 600);

    auto *layout = new QVBoxLayout(this);
    auto *botoes = new QHBoxLayout;
    m_ler = new QPushButton(QStringLiteral("&Localizar arquivo e Processar Rertorno"), this);
    m_ler->setObjectName(QStringLiteral("BitBtn1"));
    m_baixar = new QPushButton(QStringLiteral("Gerar Baixas SR"), this);
    m_baixar->setObjectName(QStringLiteral("BitBtn2"));
    auto *fechar = new QPushButton(QStringLiteral("&Fechar"), this);
    fechar->setObjectName(QStringLiteral("BitBtn3"));
    botoes->addWidget(m_ler);
    botoes->addWidget(m_baixar);
    botoes->addStretch();
    botoes->addWidget(fechar);
    layout->addLayout(botoes);

    m_situacao = new QLabel(this);
    m_situacao->setObjectName(QStringLiteral("LblSituacao"));
    layout->addWidget(m_situacao);

    m_modelo = new ModeloBoletos(this);
    m_grade = new QTableView(this);
    m_grade->setObjectName(QStringLiteral("DBGrid1"));
    m_grade->setModel(m_modelo);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->verticalHeader()->hide();
    m_grade->verticalHeader()->setDefaultSectionSize(22);
    // The stretch factors, 3 here and 1 for the refusals, share out the spare height when the
    // dialog grows.
    layout->addWidget(m_grade, 3);

    auto *titulo = new QLabel(QStringLiteral("Boletos não baixados:"), this);
    layout->addWidget(titulo);
    m_recusas = new QListWidget(this);
    m_recusas->setObjectName(QStringLiteral("ListaRecusas"));
    layout->addWidget(m_recusas, 1);

    connect(m_ler, &QPushButton::clicked, this, &TFrmRetornoBoletoBanco::BitBtn1Click);
    connect(m_baixar, &QPushButton::clicked, this, &TFrmRetornoBoletoBanco::BitBtn2Click);
    // Closing goes through reject, so the dialog's result is Rejected even after titles were
    // settled; a caller cannot learn from it whether anything changed.
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
    atualizaGrade();
}

// The folder is just where the file dialog starts, so a failed query gives an empty path and does
// not stop the user from reading a file.
QString TFrmRetornoBoletoBanco::pastaDosRetornos() const
{
    try {
        return Sql::valor(DM->IBDatabase1(), QStringLiteral("SELECT CE_LOCAL_ARQ_RET FROM EMPRESA WHERE CODEMPRESA = ?"),
                          {sessao().EditCoEmpresa.toInt()})
            .toString();
    } catch (const DbError &) {
        return QString();
    }
}

void TFrmRetornoBoletoBanco::mostraRecusas(const QStringList &linhas)
{
    // Replaces the whole list, so callers pass every line that should stay visible.
    m_recusas->clear();
    m_recusas->addItems(linhas);
}

// Clearing and storing are two transactions, each committed by itself, so none stays open while
// the user browses for a file.
void TFrmRetornoBoletoBanco::BitBtn1Click()
{
    // The stored slips are keyed by this user code; BitBtn2Click must use the same one to find
    // them.
    const int usuario = sessao().EditCodUSU.toInt();
    // The slips of the last file are forgotten before the dialog opens, so a
    // cancelled choice leaves nothing to settle.
    if (!Tela::executa(this, [&] {
        Transaction tx(DM->IBDatabase1());
        RetornoBoleto::limpaPagamentos(tx, usuario);
        tx.commit();
    }))
        return;
    // Done after the deletion has committed: if that fails, the screen keeps the text belonging to
    // the slips still stored.
    m_recusasDaLeitura.clear();
    mostraRecusas({});
    m_situacao->clear();
    const QString arquivo = EscolhaArquivo::abrir(this, QStringLiteral("Retorno bancário|*.RET;*.ret"), pastaDosRetornos());
    // An empty name is a cancelled choice. The earlier slips are gone by now and the screen is
    // blank, which agree with each other.
    if (arquivo.isEmpty())
        return;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        Dialogs::error(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(arquivo, f.errorString()),
                       QString(), this);
        return;
    }
    // Checked before readAll, which loads the whole file into memory.
    if (f.size() > TamanhoMaximo) {
        Dialogs::error(QStringLiteral("O arquivo %1 não é um retorno bancário (grande demais).").arg(arquivo), QString(),
                       this);
        return;
    }
    // Parsing needs no database, so the transaction opens afterwards and just for the writing.
    const RetornoBoleto::Leitura leitura = RetornoBoleto::le(f.readAll());
    if (!Tela::executa(this, [&] {
        Transaction tx(DM->IBDatabase1());
        RetornoBoleto::gravaPagamentos(tx, usuario, leitura.pagamentos);
        tx.commit();
    }))
        return;
    // Shown once the slips are stored, so the list and the counts describe a reading that
    // BitBtn2Click can settle.
    for (const auto &r : leitura.recusas)
        m_recusasDaLeitura << linhaDeRecusa(r);
    mostraRecusas(m_recusasDaLeitura);
    m_situacao->setText(QStringLiteral("%1: %2 boleto(s) lido(s), %3 linha(s) recusada(s).")
                            .arg(QFileInfo(arquivo).fileName())
                            .arg(leitura.pagamentos.size())
                            .arg(leitura.recusas.size()));
    if (leitura.pagamentos.isEmpty())
        Dialogs::warning(QStringLiteral("Nenhum boleto encontrado no arquivo %1.").arg(QFileInfo(arquivo).fileName()),
                         QString(), this);
}

void TFrmRetornoBoletoBanco::BitBtn2Click()
{
    // Declared outside the try block because the lists and counts below need it after the
    // transaction has ended.
    RetornoBoleto::ResultadoBaixas r;
    // The settlements share one transaction with a single commit at the end, which is why the
    // message can say that none was recorded. On failure the list, the label and the grid stay as
    // they were.
    try {
        Transaction tx(DM->IBDatabase1());
        r = RetornoBoleto::geraBaixas(tx, sessao().EditCodUSU.toInt(), Clock::today());
        tx.commit();
    } catch (const DbError &e) {
        Dialogs::error(QStringLiteral("Nenhuma baixa foi gravada: %1").arg(e.text()), QString(), this);
        return;
    }
    // Works on a copy, so pressing the button again does not pile one settlement's refusals on
    // another's.
    QStringList recusas = m_recusasDaLeitura;
    for (const auto &x : r.recusas)
        recusas << linhaDeRecusa(x);
    mostraRecusas(recusas);
    // Counts the settlement's refusals alone. With two lines refused in reading and one in
    // settling, the list has three lines and the label says 1.
    m_situacao->setText(QStringLiteral("%1 título(s) baixado(s), %2 boleto(s) não baixado(s).")
                            .arg(r.baixadas.size())
                            .arg(r.recusas.size()));
    atualizaGrade();
}

void TFrmRetornoBoletoBanco::atualizaGrade()
{
    QSqlQuery q(DM->IBDatabase1());
    // The order of these columns is a contract with the headings below, which are matched by
    // position.
    q.prepare(QStringLiteral("SELECT NOSSO_NUMERO, CONT_CODIGO, CONT_NUMERODOC, CONT_DATAVENCIMENTO, CONT_DATAPAGA, "
                             "CONT_VALOR, CONT_JUROS, CONT_VALORJUROS, CONT_CODCLIENTE, CONT_CODEMPRESA, CONT_SITUACAO, "
                             "CONT_TIPODOC, CONT_DT_DEPOSITO1 FROM CONTA WHERE NOSSO_NUMERO IS NOT NULL "
                             "AND RETORNO_COBRANCA = ? ORDER BY CONT_CODIGO"));
    q.addBindValue(Clock::today());
    // A failed query leaves the previous rows and headings in place.
    if (!q.exec()) {
        Dialogs::error(q.lastError().text(), QString(), this);
        return;
    }
    // Has to precede the headings: setHeaderData refuses a section beyond the current column
    // count, and an empty model has no columns.
    m_modelo->setQuery(std::move(q));
    // Thirteen headings for the thirteen selected columns; a column added or moved in the SELECT
    // needs the same change here.
    const QStringList titulos{QStringLiteral("Nosso Numero"), QStringLiteral("Controle"), QStringLiteral("Documento"),
                              QStringLiteral("Vencimento"),   QStringLiteral("Pagamento"), QStringLiteral("Valor"),
                              QStringLiteral("Juros"),        QStringLiteral("Val Pago"),  QStringLiteral("Cliente"),
                              QStringLiteral("Empresa"),      QStringLiteral("Situacao"),  QStringLiteral("Sigla"),
                              QStringLiteral("Recebimento")};
    for (int i = 0; i < titulos.size(); ++i)
        m_modelo->setHeaderData(i, Qt::Horizontal, titulos.at(i));
    m_grade->resizeColumnsToContents();
}
