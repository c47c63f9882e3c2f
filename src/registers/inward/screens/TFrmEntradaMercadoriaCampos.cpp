/*
 * Reacts to focus and key events on the goods-inward fields: entering a field shows a hint or
 * fills a default, leaving it checks what was typed, and F8, F10 and Esc run searches or cancel an
 * item. eventFilter receives the events and hands them to entra and sai; a false from sai puts the
 * focus back on the field. Entering the product code field runs verificaCabecalhoItem first, so an
 * item starts only under a complete header. The flag m_verificando is shared by both directions
 * and keeps one check from starting inside another.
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
#include "ui/Tela.h"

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

// Field entry and exit: what each header and item field checks and fills
// when the user leaves it, and the hints shown when it is entered.

bool TFrmEntradaMercadoria::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w)
        return TFrmDocumentoBase::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        entra(w);
    } else if (event->type() == QEvent::FocusOut) {
        // Checked when the user leaves for another field of this window: not
        // when the field's own list opens, nor for another window.
        if (m_editando && !m_verificando && Form::saidaParaOutroCampo(w, static_cast<QFocusEvent *>(event))) {
            // A warning box or a focus change made inside sai can raise further focus events. The
            // flag is up while sai runs, so those events do not start a second check on top of
            // this one. It is lowered before foca, which then acts as an ordinary focus change.
            m_verificando = true;
            const bool ok = sai(w);
            m_verificando = false;
            if (!ok)
                foca(w);
        }
    } else if (event->type() == QEvent::MouseButtonPress && w == DBEditFornecedor) {
        NotaEmLancamento = QStringLiteral("N");
    } else if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Esc cancels an item only from these fields. Pressed elsewhere it falls through to the
        // base class and keeps its usual meaning there.
        const bool item = w == DBEdit19 || w == DBEdit18 || w == DBEdit20 || w == DBEdit21 || w == DBEdit22
                          || w == DBEditIPI || w == DBEditICMS;
        // Returning true consumes the key, so neither the field nor the base class handles it a
        // second time. The same holds for the other shortcuts below.
        if (k->key() == Qt::Key_F8 && (w == DBEditFornecedor || w == DBLookupFornecedor)) {
            pesquisaFornecedor();
            return true;
        }
        if (k->key() == Qt::Key_F8 && w == DBLookupTransPortadora) {
            pesquisaTransportadora();
            return true;
        }
        if (k->key() == Qt::Key_F8 && w == DBEdit19) {
            pesquisaProduto();
            return true;
        }
        if (k->key() == Qt::Key_F10 && w == DBEdit19) {
            escolheNoEstoque();
            return true;
        }
        if (k->key() == Qt::Key_Escape && item) {
            // The order matters: the item in progress is dropped first, then the button is enabled
            // again, and only then does LancaItemClick run, so it finds no half-typed item.
            cancelaItem();
            BtnLancarItens->setEnabled(true);
            LancaItemClick();
            return true;
        }
    }
    // Focus and mouse events also arrive here after being handled, because the widget still needs
    // them for its own cursor, selection and repaint.
    return TFrmDocumentoBase::eventFilter(watched, event);
}

// Runs on each FocusIn, also in browse state, so the branches that start an item or change the
// CFOP test m_editando themselves. The branches are exclusive: one field gets at most one of them.
void TFrmEntradaMercadoria::entra(QWidget *w)
{
    if (w == DBEditFornecedor) {
        NotaEmLancamento = QStringLiteral("N");
        Panel3->setText(DicaFornecedor);
    } else if (w == DBLookupFornecedor) {
        Panel3->setText(DicaFornecedor);
    } else if (w == DBLookupTransPortadora) {
        Panel3->setText(QStringLiteral("Para localizar transportadora pressione F8"));
    } else if (w == DBLookupComboBox3) {
        copiaTransacao();
    } else if (w == DBEdit11) {
        Panel3->setText(QStringLiteral("Informe o Número Nota Fiscal de Entrada, padrão numérico"));
    } else if (w == DBEditCFOP && m_editando) {
        QString cfop = DBEditCFOP->text().trimmed();
        if (cfop.isEmpty())
            cfop = QStringLiteral("1102");
        // Another state's supplier: the interstate purchase, while the CFOP
        // is still the default one.
        if (cfop == QLatin1String("1102") && !vazio(DBLookupFornecedor)) {
            // The default stays 1102 when the supplier or either state is unknown. With supplier
            // state "MG" and store state "SP" it becomes 2102; "sp" against "SP" counts as the
            // same state. A CFOP the user changed to something else never gets here.
            Tela::executa(this, [&] {
                const auto f = EntradaMercadoria::LeFornecedor(DM->IBDatabase1(), DBLookupFornecedor->currentData().toInt());
                const QString uf = EntradaMercadoria::EstadoDaLoja(DM->IBDatabase1(),
                                                                   DM->parametro(QStringLiteral("CIDADE")).toString(),
                                                                   sessao().EditCoEmpresa.trimmed().toInt());
                if (f && !f->estado.isEmpty() && !uf.isEmpty() && f->estado.compare(uf, Qt::CaseInsensitive) != 0)
                    cfop = QStringLiteral("2102");
            });
        }
        // Compared with the untrimmed text, so an empty field or one with stray spaces is
        // rewritten too. Field, note column and CFOP list are set together to keep the three in
        // step.
        if (cfop != DBEditCFOP->text()) {
            DBEditCFOP->setText(cfop);
            define(QStringLiteral("CFOP"), cfop);
            selecionaDado(DBLookupComboBox1, cfop);
        }
    } else if (w == DBE_Serie_NF) {
        Panel3->setText(QStringLiteral("Informe a série da N.F, está apresentado no corpo da nota.(Padrão 2 cha)"));
    } else if (w == DB_Modelo_NF) {
        Panel3->setText(QStringLiteral("Informe o modelo da N.F, está apresentado no corpo da nota.(Padrão 3 cha)"));
    } else if (w == DBE_Chave_Acesso) {
        Panel3->setText(QStringLiteral("Informe a chave de acesso da NFe, campo obrigatório para DANFE"));
    } else if (w == DBEdit19 && m_editando && !m_verificando) {
        Panel3->setText(QStringLiteral(
            "Informe o Código Barras ou as tecla F8 e F10 para Consulta. O [ESC] Sai do Lançamento"));
        // The header check can show a warning and move the focus, hence the flag. When it fails,
        // no item is started and the user is sent to the header field at fault.
        m_verificando = true;
        const bool ok = verificaCabecalhoItem(true);
        m_verificando = false;
        if (!ok)
            return;
        Panel3->setText(DicaProduto);
        // Coming back to the code field during an entry keeps the item already begun; a new one
        // here would discard what was typed.
        if (!m_inserindo)
            novoItem();
    } else if (w == DBEdit18) {
        DBEdit18->setReadOnly(!m_inserindo);
        Panel3->clear();
    } else if ((w == DBEdit21 || w == DBEditIPI) && DBEditIPI->text().isEmpty()) {
        DBEditIPI->setText(QStringLiteral("0"));
    } else if (w == DBEditICMS && DBEditICMS->text().isEmpty()) {
        DBEditICMS->setText(QStringLiteral("0"));
    }
}

// Checks the field being left. False asks eventFilter to return the focus to that same field. True
// means either that the value was accepted or that this method has already dealt with the refusal,
// for example by sending the focus elsewhere, which a false would undo.
bool TFrmEntradaMercadoria::sai(QWidget *w)
{
    auto avisa = [this](const QString &m) { Dialogs::warning(m, QString(), this); };
    if (w == DBEditFornecedor) {
        const QString t = DBEditFornecedor->text().trimmed();
        if (t.isEmpty())
            return true;
        bool ok = false;
        const int cod = t.toInt(&ok);
        std::optional<EntradaMercadoria::Fornecedor> f;
        Tela::executa(this, [&] {
            // Text that is not a whole number, and the code 0, skip the query and are reported as
            // not found like an unknown code.
            if (ok && cod != 0)
                f = EntradaMercadoria::LeFornecedor(DM->IBDatabase1(), cod);
        });
        if (!f) {
            avisa(QStringLiteral("Fornecedor não encontrado!!"));
            // The code typed does not stay in the note.
            const QVariant atual = documento().valor(QStringLiteral("CODFORNCEC"));
            // Puts back the supplier code the note still holds, or blank when it has none, so the
            // screen does not differ from the note.
            DBEditFornecedor->setText(atual.isNull() ? QString() : atual.toString());
            return true;
        }
        define(QStringLiteral("CODFORNCEC"), f->controle);
        selecionaDado(DBLookupFornecedor, f->controle);
        return true;
    }
    if (w == DBLookupFornecedor && vazio(DBLookupFornecedor)) {
        avisa(QStringLiteral("Fornecedor deve ser informado!!"));
        foca(DBEditFornecedor);
        Panel3->setText(DicaFornecedor);
        return true;
    }
    if (w == DBLookupTransPortadora && vazio(DBLookupTransPortadora)) {
        avisa(QStringLiteral("Transportadora deve ser informada!!"));
        return false;
    }
    if (w == DBLookupComboBox3) {
        if (vazio(DBLookupComboBox3)) {
            avisa(QStringLiteral("Transação não Informada !!"));
            return false;
        }
        copiaTransacao();
        return true;
    }
    if (w == DBEdit6 || w == DBLookupComboBox4) {
        if (w == DBEdit6 && !DBEdit6->text().trimmed().isEmpty())
            selecionaDado(DBLookupComboBox4, DBEdit6->text().trimmed());
        // The list is positioned from the typed code first, so both halves are tested together.
        // The focus goes to the code field whichever of the two was left.
        if (DBEdit6->text().trimmed().isEmpty() || vazio(DBLookupComboBox4)) {
            avisa(QStringLiteral("Tipo de pagamento deve ser informado!!"));
            foca(DBEdit6);
        }
        return true;
    }
    if (w == DBEdit11 && DBEdit11->text().trimmed().isEmpty()) {
        avisa(QStringLiteral("Documento deve ser informado!!"));
        Panel3->setText(QStringLiteral("Número Nota Fiscal de Entrada, padrão numérico"));
        return false;
    }
    if (w == DBEditCFOP) {
        const QString t = DBEditCFOP->text().trimmed();
        // The CFOP list is the authority: a code absent from it is refused, and so is an empty
        // field unless the list has an entry for it.
        if (DBLookupComboBox1->findData(t) < 0) {
            avisa(QStringLiteral("CFOP Não Compatível com a Transação!!"));
            return false;
        }
        selecionaDado(DBLookupComboBox1, t);
        return true;
    }
    if (w == DBE_Serie_NF && DBE_Serie_NF->text().trimmed().isEmpty()) {
        avisa(QStringLiteral("A série do Documento deve ser informado!!"));
        Panel3->setText(DicaSerie);
        return false;
    }
    if (w == DB_Modelo_NF && DB_Modelo_NF->text().trimmed().isEmpty()) {
        avisa(QStringLiteral("O Modelo do Documento deve ser informado!!"));
        Panel3->setText(DicaModelo);
        return false;
    }
    if (w == DBE_Chave_Acesso) {
        Panel3->clear();
        return true;
    }
    if (w == DBEdit19 && m_inserindo)
        return saiCodigoBarras();
    if (w == DBEdit18 && m_inserindo) {
        // The unit and the serial flag of the current item take part in reading the quantity, so
        // m_item must already hold the product. On a refusal the focus goes to the product code,
        // not back to the quantity.
        const Resultado<double> q =
            EntradaMercadoria::LeQuantidade(DBEdit18->text(), m_item.unidade, m_item.serie == QLatin1String("SIM"));
        if (!q) {
            avisa(q.recusa().mensagem);
            foca(DBEdit19);
        }
        return true;
    }
    if (w == DBEdit21 || w == DBEdit22) {
        auto *campo = static_cast<QLineEdit *>(w);
        if (campo->text().trimmed().isEmpty())
            return true;
        const Resultado<double> lido = EntradaMercadoria::LeValor(
            campo->text(), w == DBEdit21 ? QStringLiteral("Preço Compra") : QStringLiteral("Valor Total"));
        if (!lido) {
            avisa(lido.recusa().mensagem);
            return false;
        }
        const double v = *lido;
        bool okq = false;
        const double q = br().toDouble(DBEdit18->text().trimmed(), &okq);
        // Price and total are derived from each other through the quantity. Quantity 4 and price
        // 2.50 give a total of 10.00; quantity 4 and total 10 give a price of 2.5. An unreadable
        // quantity leaves the other field alone.
        if (okq && std::isfinite(q)) {
            if (w == DBEdit21)
                DBEdit22->setText(dinheiro(q * v));
            else if (q > 0)
                DBEdit21->setText(br().toString(v / q, 'g', QLocale::FloatingPointShortest));
        }
        return true;
    }
    return true;
}

// Stops at the first missing field, warns, moves the focus and returns false, so the user sees one
// message at a time. With completo false the series and model of the invoice are not required.
bool TFrmEntradaMercadoria::verificaCabecalhoItem(bool completo)
{
    auto falha = [this](const QString &m, QWidget *foco) {
        Dialogs::warning(m, QString(), this);
        foca(foco);
        return false;
    };
    if (DBEdit11->text().trimmed().isEmpty())
        return falha(QStringLiteral("Documento deve ser informado!!"), DBEdit11);
    if (vazio(DBLookupComboBox3))
        return falha(QStringLiteral("Transação não Informada !!"), DBLookupComboBox3);
    if (vazio(DBLookupFornecedor))
        return falha(QStringLiteral("Fornecedor deve ser informado!!"), DBEditFornecedor);
    if (DBEditCFOP->text().trimmed().isEmpty())
        return falha(QStringLiteral("CFOP deve ser informada!!"), DBEditFornecedor);
    if (vazio(DBLookupTransPortadora))
        return falha(QStringLiteral("Transportadora deve ser informada!!"), DBLookupTransPortadora);
    if (!completo)
        return true;
    if (DBE_Serie_NF->text().trimmed().isEmpty()) {
        Panel3->setText(DicaSerie);
        return falha(QStringLiteral("A série do Documento deve ser informado!!"), DBE_Serie_NF);
    }
    if (DB_Modelo_NF->text().trimmed().isEmpty()) {
        Panel3->setText(DicaModelo);
        return falha(QStringLiteral("O Modelo do Documento deve ser informado!!"), DB_Modelo_NF);
    }
    return true;
}
