#pragma once
// What the files of the parameters screen share: a labelled grid of
// controls, the grids' navigators and the number texts of its fields.
#include <QGridLayout>
#include <QLabel>
#include <QString>
#include <QTableView>
#include <QWidget>
#include <functional>
#include <optional>

namespace TelaParametro {

// Labelled controls in a grid, `pares` label/control pairs per line.
class Grade {
public:
    Grade(QGridLayout *grade, int pares) : m_grade(grade), m_pares(pares) {}
    template <class T>
    T *add(const QString &texto, T *controle, int span = 1)
    {
        if (m_par + span > m_pares)
            novaLinha();
        auto *rotulo = new QLabel(texto);
        rotulo->setBuddy(controle);
        controle->setProperty("rotulo", texto.trimmed());
        m_grade->addWidget(rotulo, m_linha, m_par * 2);
        m_grade->addWidget(controle, m_linha, m_par * 2 + 1, 1, span * 2 - 1);
        m_par += span;
        if (m_par >= m_pares)
            novaLinha();
        return controle;
    }
    void novaLinha()
    {
        if (m_par > 0)
            ++m_linha;
        m_par = 0;
    }

private:
    QGridLayout *m_grade;
    int m_pares;
    int m_linha = 0;
    int m_par = 0;
};


// First, prior, next, last over a grid's rows.
QWidget *navegador(const QString &nome, const std::function<void(int)> &move, QWidget *parent);
void moveGrade(QTableView *grade, int acao);
QTableView *novaGrade(const QString &nome, QWidget *parent, bool editavel);

// Numbers are shown with the program's decimal comma and read with either.
QString textoNumero(double valor);
std::optional<double> leNumero(QString texto);

} // namespace TelaParametro
