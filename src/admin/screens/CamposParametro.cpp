/*
 * Ties the widgets of the parameters screen to columns of the PARAMETROS table through one list of
 * column and control pairs, which the factory methods fill and the other methods walk. A row
 * travels from a map into the controls in mostra and back into a map in valoresDosCampos, where
 * the column types read at construction decide the conversion. The pages must bind their controls
 * first; gerenciaNumeros then works only on what is already bound. A bound group box also needs
 * setTipoImpressora before a row is shown or read, since both directions reach its buttons through
 * that group.
 */
#include "admin/screens/CamposParametro.h"

#include "admin/logic/ParametroSistema.h"
#include "admin/screens/TelaParametro.h"
#include "core/ZelkLib.h"
#include "ui/CampoNumerico.h"
#include "ui/register/TabelaDados.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QSqlField>

using namespace TelaParametro;

// With an invalid connection the record and the sizes stay empty, so edits get no length limit and
// valoresDosCampos handles their columns as text.
CamposParametro::CamposParametro(const QSqlDatabase &banco) : m_banco(banco)
{
    if (banco.isValid()) {
        m_registro = banco.record(QStringLiteral("PARAMETROS"));
        m_tamanhos = ParametroSistema::TamanhosColunas(banco, QStringLiteral("PARAMETROS"));
    }
}

// Binding order matters when a column is bound twice: controle returns the first control and
// valoresDosCampos reads only that one, while mostra fills both.
void CamposParametro::vincula(const QString &coluna, QWidget *controle)
{
    m_vinculos.push_back({coluna, controle});
}

QWidget *CamposParametro::controle(const QString &coluna) const
{
    for (const Vinculo &v : m_vinculos)
        if (v.coluna == coluna)
            return v.controle;
    return nullptr;
}

// The edit is created without a parent, so the caller must place it in a layout or under a parent.
// A column shown a second time can pass `nome` to keep its object name distinct from the default.
QLineEdit *CamposParametro::edit(const QString &coluna, const QString &nome)
{
    auto *e = new QLineEdit;
    e->setObjectName(nome.isEmpty() ? QStringLiteral("DBEdit") + coluna : nome);
    if (m_tamanhos.contains(coluna))
        e->setMaxLength(m_tamanhos.value(coluna));
    vincula(coluna, e);
    return e;
}

void CamposParametro::gerenciaNumeros()
{
    if (!m_banco.isValid())
        return;
    for (const Vinculo &v : std::as_const(m_vinculos)) {
        auto *e = qobject_cast<QLineEdit *>(v.controle);
        // Masked edits keep their mask instead of a numeric rule, and skipping those already
        // managed lets this run again without installing a rule twice.
        if (!e || !e->inputMask().isEmpty() || CampoNumerico::gerenciado(e))
            continue;
        const int tipo = m_registro.field(v.coluna).metaType().id();
        if (tipo != QMetaType::Double && tipo != QMetaType::Int && tipo != QMetaType::LongLong
            && tipo != QMetaType::Short)
            continue;
        // The label comes from the "rotulo" property without its mnemonic mark ("&Valor" becomes
        // "Valor"); the column name stands in when there is none.
        const QString rotulo = e->property("rotulo").toString().remove(QLatin1Char('&'));
        if (std::optional<Numero::Regra> r = Numero::daColuna(m_banco, QStringLiteral("PARAMETROS"), v.coluna,
                                                              rotulo.isEmpty() ? v.coluna : rotulo)) {
            r->vazio = true;
            CampoNumerico::instala(e, *r);
        }
    }
}

QComboBox *CamposParametro::lista(const QString &coluna, const QStringList &itens)
{
    auto *c = new QComboBox;
    c->setObjectName(QStringLiteral("DBCombo") + coluna);
    c->addItems(itens);
    Controles::setDeDados(c); // locked with the edits
    vincula(coluna, c);
    return c;
}

QComboBox *CamposParametro::simNao(const QString &coluna)
{
    return lista(coluna, {QStringLiteral("SIM"), QStringLiteral("NAO")});
}

// A column missing from `valores` counts as null, so its control is cleared rather than left with
// the previous row's value.
void CamposParametro::mostra(const QVariantMap &valores)
{
    for (const Vinculo &v : m_vinculos) {
        const QVariant valor = valores.value(v.coluna);
        if (auto *e = qobject_cast<QLineEdit *>(v.controle)) {
            QString texto;
            if (!valor.isNull()) {
                if (valor.typeId() == QMetaType::Double)
                    texto = textoNumero(valor.toDouble());
                else
                    texto = valor.toString();
            }
            if (!e->inputMask().isEmpty())
                texto = SoNumeros(texto);
            e->setText(texto);
        } else if (auto *c = qobject_cast<QComboBox *>(v.controle)) {
            const QString texto = valor.toString();
            int i = c->findText(texto);
            // A stored value outside the list is added as an item, so that showing and saving the
            // row does not change it. The match is case-sensitive, a null adds an empty item, and
            // added items remain for later rows.
            if (i < 0) {
                c->addItem(texto);
                i = c->count() - 1;
            }
            c->setCurrentIndex(i);
        } else if (auto *m = qobject_cast<QPlainTextEdit *>(v.controle)) {
            // A column delivered as bytes is decoded as UTF-8.
            m->setPlainText(valor.typeId() == QMetaType::QByteArray ? QString::fromUtf8(valor.toByteArray())
                                                                    : valor.toString());
        } else if (qobject_cast<QGroupBox *>(v.controle) && m_tipoImpressora) {
            // A report-printer mode in the same column leaves every button off.
            m_tipoImpressora->setExclusive(false);
            // An exclusive group refuses to uncheck its checked button, hence the switch around
            // this loop.
            for (QAbstractButton *b : m_tipoImpressora->buttons())
                b->setChecked(false);
            m_tipoImpressora->setExclusive(true);
            // A null converts to 0, so without the isNull test it would check a button whose id is
            // 0.
            if (QAbstractButton *b = m_tipoImpressora->button(valor.toInt()); b && !valor.isNull())
                b->setChecked(true);
        }
    }
}

// `valores` must not be null, unlike the two error outputs. It is filled column by column, so
// after a false return it holds only the columns before the refused one and must not be saved.
bool CamposParametro::valoresDosCampos(const QVariantMap &lidos, QVariantMap *valores, QString *mensagem,
                                       QWidget **controleErro) const
{
    QSet<QString> feitos;
    for (const Vinculo &v : m_vinculos) {
        if (feitos.contains(v.coluna))
            continue;
        feitos.insert(v.coluna);
        const QVariant antigo = lidos.value(v.coluna);
        const int tipo = m_registro.field(v.coluna).metaType().id();
        QString texto;
        if (auto *e = qobject_cast<QLineEdit *>(v.controle)) {
            texto = e->inputMask().isEmpty() ? e->text() : SoNumeros(e->text());
        } else if (auto *c = qobject_cast<QComboBox *>(v.controle)) {
            texto = c->currentText();
        } else if (auto *m = qobject_cast<QPlainTextEdit *>(v.controle)) {
            texto = m->toPlainText();
        } else if (qobject_cast<QGroupBox *>(v.controle) && m_tipoImpressora) {
            const int id = m_tipoImpressora->checkedId();
            // With no button checked the id is -1 and the value last read is kept, so a mode that
            // none of these buttons represents survives a save.
            valores->insert(v.coluna, id >= 0 ? QVariant(id) : antigo);
            continue;
        }

        if (tipo == QMetaType::Double || tipo == QMetaType::Int || tipo == QMetaType::LongLong) {
            if (texto.trimmed().isEmpty()) {
                // An empty numeric field becomes a null of the column's own type, not zero.
                valores->insert(v.coluna, QVariant(m_registro.field(v.coluna).metaType()));
                continue;
            }
            // Managed edits are checked against their installed rule first, so the refusal shown
            // is the rule's own text.
            if (auto *e = qobject_cast<QLineEdit *>(v.controle); e && CampoNumerico::gerenciado(e)) {
                const Numero::Leitura l = CampoNumerico::le(e);
                if (!l.ok()) {
                    if (mensagem)
                        *mensagem = l.recusa;
                    if (controleErro)
                        *controleErro = v.controle;
                    return false;
                }
            }
            const std::optional<double> numero = leNumero(texto);
            const bool inteiro = tipo != QMetaType::Double;
            // The round trip through an integer detects fractions: 2.5 becomes 2 and is refused
            // for an integer column, while 3.0 passes and is stored as 3.
            if (!numero || (inteiro && *numero != double(qlonglong(*numero)))) {
                if (mensagem)
                    *mensagem = QStringLiteral("Valor inválido em \"%1\": \"%2\".\nInforme %3.")
                                    .arg(v.controle->property("rotulo").toString(), texto,
                                         inteiro ? QStringLiteral("um número inteiro") : QStringLiteral("um número"));
                if (controleErro)
                    *controleErro = v.controle;
                return false;
            }
            if (inteiro)
                valores->insert(v.coluna, qlonglong(*numero));
            else
                valores->insert(v.coluna, *numero);
            continue;
        }
        // Text: an empty field that was never filled stays empty (NULL).
        if (texto.isEmpty() && antigo.isNull())
            valores->insert(v.coluna, QVariant(QMetaType::fromType<QString>()));
        else
            valores->insert(v.coluna, texto);
    }
    return true;
}

