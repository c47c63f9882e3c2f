/*
 * Runs the search dialogs of the form and carries the chosen record back to it. Supplier, carrier
 * and purchase searches follow one pattern: take the dialog from FrmPesquisa, give it keys and a
 * query, run it and read the key from registroEscolhido. A chosen supplier or carrier goes into
 * the document through define and then into the widgets. A chosen note is opened with abreNota and
 * locked with bloqueia, and BtnLancarClick instead uses a supplier search to start a copy of the
 * current note.
 */
#include "registers/inward/screens/TFrmEntradaMercadoria.h"
#include "registers/inward/screens/TelaEntrada.h"

#include "core/Calculos.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "core/TextosPrincipal.h"
#include "core/Transaction.h"
#include "registers/products/logic/Series.h"
#include "registers/inward/screens/ImpressaoEntrada.h"
#include "reports/RelatorioPreview.h"
#include "registers/products/screens/TFrmItensSerie.h"
#include "registers/inward/screens/TFrmPesquisaNotaEntrada.h"
#include "registers/products/screens/TFrmPesquisaProduto.h"
#include "registers/products/screens/TFrmSerie.h"
#include "ui/FormHelpers.h"
#include "ui/ListaConsulta.h"
#include "ui/RegistroTelas.h"
#include "ui/TFrmPesquisa.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <iterator>

using namespace TelaEntrada;

// The searches: notes, suppliers, carriers and a supplier's purchases.

void TFrmEntradaMercadoria::BtnLocalizarClick()
{
    if (!VerificaPermissaoBotao(CodigoTela, 6))
        return;
    Panel3->clear();
    // Opening another note would replace the one on screen, so the search is refused while that
    // one is being edited.
    if (recusaEmEdicao())
        return;
    TFrmPesquisaNotaEntrada pesquisa(this);
    pesquisa.exec();
    // notaEncontrada is empty when the search ended without a choice. The form is locked only if
    // the note really opened.
    if (pesquisa.notaEncontrada && abreNota(*pesquisa.notaEncontrada))
        bloqueia();
}

void TFrmEntradaMercadoria::pesquisaFornecedor()
{
    // The dialog is obtained, not created, here, so keys and query are both set before each exec
    // and don't depend on an earlier search.
    TFrmPesquisa *p = FrmPesquisa();
    p->setChaves({QStringLiteral("Código"), QStringLiteral("Razão Social"), QStringLiteral("TELEFONE"),
                  QStringLiteral("CIDADE"), QStringLiteral("UF"), QStringLiteral("CPF/CNPJ"),
                  QStringLiteral("Razão Social por Trecho"), QStringLiteral("Fantasia por Trecho")},
                 QStringLiteral("Razão Social"));
    p->setConsulta(ConsultaGerada(this, EntradaMercadoria::ConsultaFornecedor,
                                  {{QStringLiteral("CONTROLE"), QStringLiteral("CONTROLE")},
                                   {QStringLiteral("EMPRESA"), QStringLiteral("EMPRESA")},
                                   {QStringLiteral("TELEFONE"), QStringLiteral("TELEFONE")},
                                   {QStringLiteral("CIDADE"), QStringLiteral("CIDADE")},
                                   {QStringLiteral("ESTADO"), QStringLiteral("ESTADO")},
                                   {QStringLiteral("CGC"), QStringLiteral("CGC")}}));
    // An accepted dialog may still hold no record; without the second test the missing key would
    // be read as 0.
    if (p->exec() != QDialog::Accepted || p->resultadoVazio())
        return;
    const int controle = p->registroEscolhido().value(QStringLiteral("CONTROLE")).toInt();
    // The combo may have been filled before this supplier was registered, so the lists are loaded
    // once more before giving up. If the second look also fails, the document is left unchanged.
    if (DBLookupFornecedor->findData(QString::number(controle)) < 0)
        carregaListas();
    if (DBLookupFornecedor->findData(QString::number(controle)) < 0) {
        Dialogs::warning(QStringLiteral("Fornecedor não encontrado!"), QString(), this);
        return;
    }
    // The document, the code field and the combo all have to name the same supplier. CODFORNCEC is
    // the field's actual spelling and must be kept.
    define(QStringLiteral("CODFORNCEC"), controle);
    DBEditFornecedor->setText(QString::number(controle));
    selecionaDado(DBLookupFornecedor, controle);
}

void TFrmEntradaMercadoria::pesquisaTransportadora()
{
    TFrmPesquisa *p = FrmPesquisa();
    p->setChaves({QStringLiteral("Código"), QStringLiteral("Nome")}, QStringLiteral("Nome"));
    p->setConsulta(ConsultaPorCodigoNome(QStringLiteral("TRANSPORTADORA"), QStringLiteral("CONTROLE"),
                                         QStringLiteral("EMPRESA")));
    if (p->exec() != QDialog::Accepted || p->resultadoVazio())
        return;
    const int controle = p->registroEscolhido().value(QStringLiteral("CONTROLE")).toInt();
    define(QStringLiteral("CODTRANSPORT"), controle);
    selecionaDado(DBLookupTransPortadora, controle);
    // The carrier is one of the inputs of the note's total, so the totals are shown again after it
    // changes.
    mostraTotais();
}

void TFrmEntradaMercadoria::BtnLancarClick()
{
    if (recusaEmEdicao())
        return;
    if (!VerificaPermissaoBotao(CodigoTela, 12))
        return;
    // With no note open there is nothing to copy.
    if (codEntrada() == 0)
        return;
    TFrmPesquisa *p = FrmPesquisa();
    p->setChaves({QStringLiteral("Código"), QStringLiteral("Nome")}, QStringLiteral("Nome"));
    p->setConsulta(ConsultaGerada(this, EntradaMercadoria::ConsultaFornecedor,
                                  {{QStringLiteral("CONTROLE"), QStringLiteral("CONTROLE")},
                                   {QStringLiteral("EMPRESA"), QStringLiteral("EMPRESA")}}));
    // The supplier is chosen before anything is copied, so cancelling leaves the current note as
    // it was.
    if (p->exec() != QDialog::Accepted || p->resultadoVazio())
        return;
    const int controle = p->registroEscolhido().value(QStringLiteral("CONTROLE")).toInt();
    // The order matters: the copy comes first, then the form is unlocked, and only then is the
    // supplier set, so that the chosen one replaces whatever the copy brought along.
    copiaTransacao();
    libera();
    define(QStringLiteral("CODFORNCEC"), controle);
    DBEditFornecedor->setText(QString::number(controle));
    selecionaDado(DBLookupFornecedor, controle);
    foca(DBEditFornecedor);
}

void TFrmEntradaMercadoria::BtnLocalizarComprasClick()
{
    if (recusaEmEdicao())
        return;
    if (!VerificaPermissaoBotao(CodigoTela, 13))
        return;
    TFrmPesquisa *p = FrmPesquisa();
    p->setChaves({QStringLiteral("Por Código Fornecedor"), QStringLiteral("Por Nome   Fornecedor"),
                  QStringLiteral("Número NF")},
                 QStringLiteral("Por Código Fornecedor"));
    // The columns listed here are those shown. CODENTRADA is not among them but is read from the
    // chosen record below, so ConsultaCompras has to keep returning it.
    p->setConsulta(ConsultaGerada(this, EntradaMercadoria::ConsultaCompras,
                                  {{QStringLiteral("NUM_DOC"), QStringLiteral("NUM_DOC")},
                                   {QStringLiteral("EMPRESA"), QStringLiteral("EMPRESA")},
                                   {QStringLiteral("FANTASIA"), QStringLiteral("FANTASIA")},
                                   {QStringLiteral("DATA"), QStringLiteral("DATA")},
                                   {QStringLiteral("VALORINICIAL"), QStringLiteral("VALORINICIAL")}}));
    if (p->exec() != QDialog::Accepted || p->resultadoVazio())
        return;
    const QVariant cod = p->registroEscolhido().value(QStringLiteral("CODENTRADA"));
    // A record without CODENTRADA and a note that can't be opened end in the same message, and
    // bloqueia is then skipped.
    if (!cod.isValid() || !abreNota(cod.toInt())) {
        Dialogs::warning(QStringLiteral("Mercadoria não encontrada!"), QString(), this);
        return;
    }
    bloqueia();
}
