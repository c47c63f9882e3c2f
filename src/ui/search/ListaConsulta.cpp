/*
 * Fills combo boxes from look-up statements and restores a sensible current item afterwards. liga
 * stores the statement and options in a child object of the combo; a later atualiza finds that
 * child, reads the rows and passes them to preenche. Both public refreshes share one loop and
 * differ just in the callback that receives a database error: one rethrows it, the other shows it
 * and carries on. Combos that are null or were not bound are skipped.
 */
#include "ui/search/ListaConsulta.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Transaction.h"

#include <QComboBox>
#include <QStandardItemModel>
#include <functional>

namespace ListaConsulta {
namespace {

// What a combo is bound to, kept as a child of the combo so that it goes with it.
class Ligacao : public QObject {
public:
    using QObject::QObject;
    Listas::Consulta consulta;
    Opcoes opcoes;
};

Ligacao *ligacao(const QComboBox *combo)
{
    // Ligacao has no Q_OBJECT macro, so it is found with dynamic_cast rather than qobject_cast or
    // findChild.
    for (QObject *filho : combo->children())
        if (auto *l = dynamic_cast<Ligacao *>(filho))
            return l;
    return nullptr;
}

QVariant chaveDoItem(const QVariant &lida, Chave chave)
{
    switch (chave) {
    case Chave::Valor: return lida;
    case Chave::Texto: return lida.toString();
    case Chave::TextoAparado: return lida.toString().trimmed();
    case Chave::Nenhuma: break;
    }
    return {};
}

// The item whose key reads as `chave`, -1 when none (or no key is given).
int posicao(const QComboBox *combo, const QVariant &chave)
{
    if (!chave.isValid() || chave.isNull())
        return -1;
    // Keys are compared as text, so a number 5 finds an item holding "5"; with
    // Chave::TextoAparado, though, an untrimmed key does not match.
    const QString texto = chave.toString();
    for (int i = 0; i < combo->count(); ++i) {
        const QVariant k = combo->itemData(i);
        if (k.isValid() && k.toString() == texto)
            return i;
    }
    return -1;
}

QStandardItem *item(const QString &texto, const QVariant &chave, const QList<QPair<int, int>> &papeis,
                    const QVariantList &linha)
{
    auto *i = new QStandardItem(texto);
    if (chave.isValid())
        i->setData(chave, Qt::UserRole);
    // Applied after the key: a pair that names Qt::UserRole would replace it. A column beyond the
    // row gives an invalid value.
    for (const auto &[coluna, papel] : papeis)
        i->setData(linha.value(coluna), papel);
    return i;
}

void preenche(QComboBox *combo, const QList<QVariantList> &linhas, const Opcoes &o)
{
    // Must be read before clear(), which drops the current item and its key.
    const QVariant antes = combo->currentData();
    combo->clear();
    QList<QStandardItem *> itens;
    itens.reserve(linhas.size() + 1);
    if (o.vazio)
        itens << item(QString(), QVariant(), {}, {});
    for (const QVariantList &linha : linhas)
        itens << item(linha.value(o.texto).toString(), chaveDoItem(linha.value(0), o.chave), o.papeis, linha);
    // All rows in one insertion: a long list costs one update of the combo.
    if (auto *m = qobject_cast<QStandardItemModel *>(combo->model())) {
        // The model takes ownership of the items here; in the other branch their contents are
        // copied and they are deleted by hand.
        m->invisibleRootItem()->appendRows(itens);
    } else {
        for (QStandardItem *i : std::as_const(itens)) {
            combo->addItem(i->text(), i->data(Qt::UserRole));
            for (const auto &papel : o.papeis)
                combo->setItemData(combo->count() - 1, i->data(papel.second), papel.second);
            delete i;
        }
    }

    switch (o.atual) {
    case Atual::Mantem: {
        const int i = posicao(combo, antes);
        // For example, key 7 no longer listed gives -1, which becomes 0, the empty entry, when the
        // options ask for one.
        combo->setCurrentIndex(i < 0 && o.vazio ? 0 : i);
        break;
    }
    case Atual::MantemOuPrimeiro:
        // A key that has gone leaves nothing chosen; row 0 is taken just when there was no key
        // before, and with `vazio` that row is the empty entry.
        combo->setCurrentIndex(antes.isValid() ? posicao(combo, antes) : (combo->count() ? 0 : -1));
        break;
    case Atual::Nenhum: combo->setCurrentIndex(-1); break;
    case Atual::Ultimo: combo->setCurrentIndex(combo->count() - 1); break;
    case Atual::Livre: break;
    }
}

void atualiza(const QList<QComboBox *> &combos, const std::function<void(const DbError &)> &falhou)
{
    if (!DM)
        return;
    QList<QPair<Listas::Consulta, QList<QVariantList>>> lidas;
    for (QComboBox *combo : combos) {
        const Ligacao *l = combo ? ligacao(combo) : nullptr;
        if (!l)
            continue;
        qsizetype i = 0;
        // Looks for rows already read in this call, so combos with equal statements are filled
        // from the same reading.
        while (i < lidas.size() && !(lidas.at(i).first == l->consulta))
            ++i;
        if (i == lidas.size()) {
            try {
                lidas.append({l->consulta, Listas::le(DM->IBDatabase1(), l->consulta)});
            } catch (const DbError &e) {
                // Skipping preenche keeps the combo's old items. The failure is not remembered, so
                // another combo with the same statement tries the read again.
                falhou(e);
                continue;
            }
        }
        preenche(combo, lidas.at(i).second, l->opcoes);
    }
}

} // namespace

QComboBox *liga(QComboBox *combo, const Listas::Consulta &consulta, const Opcoes &opcoes)
{
    Ligacao *l = ligacao(combo);
    // Reusing the child keeps a single binding per combo, which ligacao relies on since it returns
    // the first one it finds.
    if (!l)
        l = new Ligacao(combo);
    l->consulta = consulta;
    l->opcoes = opcoes;
    return combo;
}

void atualiza(const QList<QComboBox *> &combos)
{
    // Called inside the handler: the database's error goes on as it was thrown.
    atualiza(combos, [](const DbError &) { throw; });
}

bool atualiza(const QList<QComboBox *> &combos, QWidget *pai)
{
    bool ok = true;
    atualiza(combos, [&](const DbError &e) {
        Dialogs::error(e.text(), QString(), pai);
        ok = false;
    });
    return ok;
}

} // namespace ListaConsulta
