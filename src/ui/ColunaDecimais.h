#pragma once
// A grid column of numbers with fixed decimals in the program's locale
// ("1.234,50"), right-aligned, with an optional prefix ("R$ "). A cell that is
// not a number shows as it is; an empty one shows nothing.
#include <QLocale>
#include <QStyledItemDelegate>

class ColunaDecimais : public QStyledItemDelegate {
public:
    ColunaDecimais(int casas, QObject *parent, const QString &prefixo = QString())
        : QStyledItemDelegate(parent), m_casas(casas), m_prefixo(prefixo)
    {
    }
    QString displayText(const QVariant &valor, const QLocale &locale) const override
    {
        if (valor.isNull())
            return QString();
        bool ok = false;
        const double d = valor.toDouble(&ok);
        return ok ? m_prefixo + locale.toString(d, 'f', m_casas) : QStyledItemDelegate::displayText(valor, locale);
    }

protected:
    void initStyleOption(QStyleOptionViewItem *opcao, const QModelIndex &indice) const override
    {
        QStyledItemDelegate::initStyleOption(opcao, indice);
        opcao->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }

private:
    int m_casas;
    QString m_prefixo;
};
