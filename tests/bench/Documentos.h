#pragma once
// The random source of the data generator and the Brazilian numbers it
// makes: CPF, CNPJ, state registrations of every state, EAN-13 bar codes,
// IBGE city codes and NF-e access keys, each with its check digits.
//
// Everything here is integer arithmetic on a PRNG of our own (splitmix64),
// so a seed gives the same numbers with any compiler, library or machine.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace GeradorDados {

class Aleatorio {
public:
    // One stream per purpose: the same seed and name always give the same
    // sequence, and streams of different names do not depend on each other.
    Aleatorio(std::uint64_t semente, const char *fluxo);
    explicit Aleatorio(std::uint64_t estado) : m_estado(estado) {}

    std::uint64_t proximo();
    // 0 <= n < limite (limite > 0).
    std::uint64_t abaixo(std::uint64_t limite) { return proximo() % limite; }
    // minimo <= n <= maximo.
    qint64 entre(qint64 minimo, qint64 maximo) { return minimo + qint64(abaixo(std::uint64_t(maximo - minimo + 1))); }
    // True in `porMil` of a thousand draws.
    bool chance(int porMil) { return int(abaixo(1000)) < porMil; }
    const QString &escolhe(const QStringList &lista) { return lista.at(qsizetype(abaixo(std::uint64_t(lista.size())))); }
    QString digitos(int quantos);

private:
    std::uint64_t m_estado;
};

// The check digit of modulo 11 with the weights cycling from 2 up to
// `pesoMaximo` from the right (9 for CNPJ, no limit for CPF); 10 and 11 give 0.
int digitoModulo11(const QString &digitos, int pesoMaximo);

QString cpf(Aleatorio &a);   // 11 digits
QString cnpj(Aleatorio &a);  // 14 digits, branch 0001
QString cnpj(Aleatorio &a, int filial);

// A state registration of `uf` (digits only) with the check digits of that
// state's rule; every state and the Federal District are known.
QString inscricaoEstadual(Aleatorio &a, const QString &uf);
const QStringList &unidadesFederativas(); // the 27 acronyms

// EAN-13 with its check digit from the first twelve digits.
int digitoEan13(const QString &dozeDigitos);
QString ean13(const QString &dozeDigitos);

// The seventh digit of an IBGE city code from its first six.
int digitoMunicipio(const QString &seisDigitos);
int codigoIbgeUf(const QString &uf); // 35 for SP ...

// The 44-digit NF-e access key (modulo 11 check digit).
QString chaveNfe(const QString &uf, int ano, int mes, const QString &cnpjEmitente, int serie, int numero,
                 Aleatorio &a);

} // namespace GeradorDados
