#pragma once
// Small Portuguese word lists from which the data generator builds names,
// addresses, cities, brands and product descriptions.
#include <QString>
#include <QStringList>
#include <vector>

namespace GeradorDados::Palavras {

const QStringList &nomesMasculinos();
const QStringList &nomesFemininos();
const QStringList &sobrenomes();
const QStringList &tiposLogradouro();
const QStringList &logradouros();
const QStringList &bairros();     // at most 20 characters (the supplier column)
const QStringList &ramos();       // lines of business, for company names
const QStringList &naturezas();   // "LTDA", "ME", "EIRELI", ...
const QStringList &dominiosEmail();
const QStringList &cores();

// City names: a prefix, a base and sometimes a suffix, or tupi syllables.
const QStringList &prefixosCidade();
const QStringList &basesCidade();
const QStringList &sufixosCidade();
const QStringList &silabasTupi();

// Brand names are two parts glued together ("SUPERLAR", "MAXFORTE").
const QStringList &iniciosMarca();
const QStringList &finaisMarca();

struct CategoriaProduto {
    QString nome;
    QStringList itens;        // what the product is
    QStringList variantes;    // what kind
    QStringList medidas;      // size, weight, volume
    QString unidade;          // unit of measure
    QString ncm;              // first digits of the NCM code
    bool comCor;              // the colour goes into the description
    int precoMinimo, precoMaximo; // cost price range in cents
};
const std::vector<CategoriaProduto> &categoriasProduto();

} // namespace GeradorDados::Palavras
