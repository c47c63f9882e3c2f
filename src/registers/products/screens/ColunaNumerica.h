#pragma once
// A grid column of amounts or quantities: two decimals in the program's
// locale ("1.234,50"), with an optional prefix ("R$ ").
#include <QLocale>
#include <QStyledItemDelegate>

class ColunaNumerica : public QStyledItemDelegate {
public:
    explicit ColunaNumerica(QObject *parent, const QString &prefixo = QString())
        : QStyledItemDelegate(parent), m_prefixo(prefixo)
    {
    }
    QString displayText(const QVariant &valor, const QLocale &locale) const override
    {
        if (valor.isNull())
            return QString();
        bool ok = false;
        const double d = valor.toDouble(&ok);
        return ok ? m_prefixo + locale.toString(d, 'f', 2) : QStyledItemDelegate::displayText(valor, locale);
    }

protected:
    void initStyleOption(QStyleOptionViewItem *opcao, const QModelIndex &indice) const override
    {
        QStyledItemDelegate::initStyleOption(opcao, indice);
        opcao->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }

private:
    QString m_prefixo;
};
