/*
 * Builds navigation buttons and tables for grids, and turns numbers into text and back. The
 * buttons from navegador touch no table themselves: they hand a code from 0 to 3 to a callback,
 * and moveGrade reads the same codes as first, prior, next and last. textoNumero and leNumero form
 * a pair, so the text one writes must be readable by the other.
 */
#include "admin/screens/TelaParametro.h"

#include <QAbstractItemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QToolButton>

namespace TelaParametro {

QWidget *navegador(const QString &nome, const std::function<void(int)> &move, QWidget *parent)
{
    auto *painel = new QWidget(parent);
    painel->setObjectName(nome);
    auto *linha = new QHBoxLayout(painel);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->setSpacing(2);
    const char *textos[] = {"|<", "<", ">", ">|"};
    const char *nomes[] = {"Primeiro", "Anterior", "Proximo", "Ultimo"};
    const char *dicas[] = {"Primeiro", "Anterior", "Próximo", "Último"};
    for (int i = 0; i < 4; ++i) {
        auto *b = new QToolButton(painel);
        b->setObjectName(nome + QString::fromLatin1(nomes[i]));
        b->setText(QString::fromLatin1(textos[i]));
        b->setToolTip(QString::fromUtf8(dicas[i]));
        b->setMinimumWidth(32);
        // The lambda keeps its own copies of the callback and the index, since both must outlive
        // this call.
        QObject::connect(b, &QToolButton::clicked, painel, [move, i] { move(i); });
        linha->addWidget(b);
    }
    linha->addStretch(1);
    return painel;
}

void moveGrade(QTableView *grade, int acao)
{
    QAbstractItemModel *m = grade->model();
    if (!m)
        return;
    // A model may load its rows in batches, so without this "last" would stop at the last row
    // loaded so far.
    if (acao == 3)
        while (m->canFetchMore({}))
            m->fetchMore({});
    const int linhas = m->rowCount();
    if (linhas == 0)
        return;
    const QModelIndex atual = grade->currentIndex();
    // With no current cell the move counts from row 0, so "next" lands on row 1.
    int linha = atual.isValid() ? atual.row() : 0;
    switch (acao) {
    case 0: linha = 0; break;
    case 1: linha = qMax(0, linha - 1); break;
    case 2: linha = qMin(linhas - 1, linha + 1); break;
    default: linha = linhas - 1; break;
    }
    grade->setCurrentIndex(m->index(linha, atual.isValid() ? atual.column() : 0));
}

QTableView *novaGrade(const QString &nome, QWidget *parent, bool editavel)
{
    auto *grade = new QTableView(parent);
    grade->setObjectName(nome);
    grade->setEditTriggers(editavel ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                          | QAbstractItemView::AnyKeyPressed
                                    : QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(editavel ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->verticalHeader()->setDefaultSectionSize(22);
    grade->horizontalHeader()->setHighlightSections(false);
    return grade;
}

QString textoNumero(double valor)
{
    QLocale local;
    // A grouped "1.234" has no comma, so leNumero would read it as 1.234.
    local.setNumberOptions(QLocale::OmitGroupSeparator);
    return local.toString(valor, 'f', QLocale::FloatingPointShortest);
}

std::optional<double> leNumero(QString texto)
{
    texto = texto.trimmed();
    // Dots are thousands marks only beside a comma: "1.234,56" becomes 1234.56, while "12.5" stays
    // 12.5.
    if (texto.contains(QLatin1Char(','))) {
        texto.remove(QLatin1Char('.'));
        texto.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    bool ok = false;
    const double valor = texto.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return valor;
}
} // namespace TelaParametro
