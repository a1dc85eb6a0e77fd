// What the grouping's levels, footers and footer cells share: a colour and
// a font that follow a parent's, and values that follow a default until
// they are set.
#pragma once

#include "DBGridQzParams.h"
#include "Graphics.h"
#include "TypInfo.h"

#include <functional>
#include <memory>
#include <optional>

// A font that follows a parent font while its Parent flag is set; a change
// made to it from outside clears the flag.
class TGroupingFontQz {
public:
    TGroupingFontQz(std::function<TFont*()> ParentFont, std::function<void()> Changed);
    // The parent's font while the flag is set, else the own one.
    TFont* Get();
    void Set(TFont* Value) { FFont->Assign(Value); }
    bool GetParent() const { return FParent; }
    void SetParent(bool Value);
    // Copies the parent font now, without reporting a change.
    void Refresh();

private:
    std::unique_ptr<TFont> FFont;
    std::function<TFont*()> FParentFont;
    std::function<void()> FChanged;
    bool FParent = true;
};

// A value of its own once set, else its owner's default; Stored tells
// which. ValueChanged hears a change of the value seen, StoredChanged one
// of the flag.
template <class T>
class TInheritedValueQz {
public:
    explicit TInheritedValueQz(std::function<T()> Default, std::function<void()> ValueChanged = {},
                               std::function<void()> StoredChanged = {})
        : FDefault(std::move(Default)), FValueChanged(std::move(ValueChanged)),
          FStoredChanged(std::move(StoredChanged))
    {
    }
    T Get() const { return FValue.Get(FDefault()); }
    void Set(T Value)
    {
        const bool changed = Get() != Value;
        FValue.Set(Value);
        if (changed && FValueChanged)
            FValueChanged();
    }
    bool IsStored() const { return FValue.IsStored(); }
    // False takes the default back; True keeps the default as the own value.
    void SetStored(bool Value)
    {
        if (FValue.SetStored(Value, FDefault()) && FStoredChanged)
            FStoredChanged();
    }
    // Takes Source's own value and flag, without reporting.
    void Assign(const TInheritedValueQz& Source) { FValue = Source.FValue; }

private:
    TStoredValueQz<T> FValue;
    std::function<T()> FDefault;
    std::function<void()> FValueChanged;
    std::function<void()> FStoredChanged;
};

// The Color, ParentColor, Font and ParentFont of a grouping element, over
// its base class Base. The element says where its parent's colour and font
// come from and what a change of either repaints.
template <class Base>
class TGroupingLookQz : public Base {
public:
    using Base::Base;
    static void PublishLook(TPropPublisher& p)
    {
        using L = TGroupingLookQz;
        p.Add("Color", &L::GetColor, &L::SetColor).TypeName("TColor").Stored(&L::IsColorStored);
        p.Add("Font", &L::GetFont, &L::SetFont).Stored(&L::IsFontStored);
        p.Add("ParentColor", &L::GetParentColor, &L::SetParentColor).Default(1);
        p.Add("ParentFont", &L::GetParentFont, &L::SetParentFont).Default(1);
    }
    TColor GetColor() const { return FParentColor ? ParentColor().value_or(FColor) : FColor; }
    void SetColor(TColor Value)
    {
        if (FColor != Value || FParentColor)
            ChangeColor(Value, false);
    }
    bool GetParentColor() const { return FParentColor; }
    void SetParentColor(bool Value)
    {
        if (FParentColor != Value)
            ChangeColor(FColor, Value);
    }
    TFont* GetFont() { return FFont.Get(); }
    void SetFont(TFont* Value) { FFont.Set(Value); }
    bool GetParentFont() const { return FFont.GetParent(); }
    void SetParentFont(bool Value) { FFont.SetParent(Value); }
    bool IsFontStored() const { return !FFont.GetParent(); }
    bool IsColorStored() const { return !FParentColor; }
    // Copies the parent font now, without reporting a change.
    void RefreshFont() { FFont.Refresh(); }

protected:
    // Source's own colour and font where it has them, then its flags.
    void AssignLook(TGroupingLookQz& Source)
    {
        if (!Source.GetParentColor())
            SetColor(Source.GetColor());
        if (!Source.GetParentFont())
            SetFont(Source.GetFont());
        SetParentColor(Source.GetParentColor());
        SetParentFont(Source.GetParentFont());
    }
    TColor OwnColor() const { return FColor; }
    // The parent's colour; none without a parent, when the own one shows.
    virtual std::optional<TColor> ParentColor() const = 0;
    // The parent's font; nil without a parent.
    virtual TFont* ParentFont() const = 0;
    virtual void LookChanged() = 0;

private:
    void ChangeColor(TColor Color, bool Parent)
    {
        FColor = Color;
        FParentColor = Parent;
        LookChanged();
    }

    TColor FColor = clWindow;
    bool FParentColor = true;
    TGroupingFontQz FFont{[this] { return ParentFont(); }, [this] { LookChanged(); }};
};

// The ShowFunctionName and RunTimeCustomizable of a footer and of its
// cells, each the default's until set, over the base class Base. The
// element gives the defaults and hears the changes.
template <class Base>
class TGroupFooterOptionsQz : public Base {
public:
    using Base::Base;
    bool GetShowFunctionName() const { return FShowFunctionName.Get(); }
    void SetShowFunctionName(bool Value) { FShowFunctionName.Set(Value); }
    bool GetShowFunctionNameStored() const { return FShowFunctionName.IsStored(); }
    void SetShowFunctionNameStored(bool Value) { FShowFunctionName.SetStored(Value); }
    bool GetRunTimeCustomizable() const { return FRunTimeCustomizable.Get(); }
    void SetRunTimeCustomizable(bool Value) { FRunTimeCustomizable.Set(Value); }
    bool GetRunTimeCustomizableStored() const { return FRunTimeCustomizable.IsStored(); }
    void SetRunTimeCustomizableStored(bool Value) { FRunTimeCustomizable.SetStored(Value); }
    // The options and their Stored companions.
    static void PublishOptions(TPropPublisher& p)
    {
        using O = TGroupFooterOptionsQz;
        p.Add("RunTimeCustomizable", &O::GetRunTimeCustomizable, &O::SetRunTimeCustomizable)
            .Stored(&O::GetRunTimeCustomizableStored);
        p.Add("RunTimeCustomizableStored", &O::GetRunTimeCustomizableStored, &O::SetRunTimeCustomizableStored)
            .Stored(false);
        p.Add("ShowFunctionName", &O::GetShowFunctionName, &O::SetShowFunctionName)
            .Stored(&O::GetShowFunctionNameStored);
        p.Add("ShowFunctionNameStored", &O::GetShowFunctionNameStored, &O::SetShowFunctionNameStored).Stored(false);
    }

protected:
    void AssignOptions(const TGroupFooterOptionsQz& Source)
    {
        FShowFunctionName.Assign(Source.FShowFunctionName);
        FRunTimeCustomizable.Assign(Source.FRunTimeCustomizable);
    }
    virtual bool DefaultShowFunctionName() const = 0;
    virtual bool DefaultRunTimeCustomizable() const = 0;
    // ShowFunctionName as seen changed: the text of the cells.
    virtual void FunctionNameChanged() = 0;
    // Its Stored flag changed: the footers' values are worked out again.
    virtual void FunctionNameStoredChanged() = 0;

private:
    TInheritedValueQz<bool> FShowFunctionName{[this] { return DefaultShowFunctionName(); },
                                              [this] { FunctionNameChanged(); },
                                              [this] { FunctionNameStoredChanged(); }};
    TInheritedValueQz<bool> FRunTimeCustomizable{[this] { return DefaultRunTimeCustomizable(); }};
};
