// The game's save classes, as the game's C# build defines them, so that the runtime's
// BinaryFormatter can write reference files and read back what the C++ writer produces.
// The classes live in no namespace: the save stream records bare class names.
using System;
using System.Collections.Generic;
using System.Runtime.Serialization;

// Switches the fixture writer uses to produce the less common encodings a reader must accept.
public static class FixtureOptions
{
    // When set, GetObjectData writes a variable's "Value" with this object's own primitive type
    // (Double, Int64, Decimal, ...) instead of Single.
    public static bool UseValueOverrides = false;
}

[Serializable]
public class FloatVariable : ISerializable
{
    [NonSerialized] public string name;
    public float FloatVariableValueBase;
    // Only for fixtures: the boxed number written as "Value" when UseValueOverrides is on.
    [NonSerialized] public object valueOverride;

    public virtual float value
    {
        get { return FloatVariableValueBase; }
        set { FloatVariableValueBase = value; }
    }

    public FloatVariable() {}

    protected FloatVariable(SerializationInfo info, StreamingContext context)
    {
        value = (float)info.GetDouble("Value");
        name = info.GetString("Name");
    }

    public virtual void GetObjectData(SerializationInfo info, StreamingContext context)
    {
        if (FixtureOptions.UseValueOverrides && valueOverride != null)
            info.AddValue("Value", valueOverride, valueOverride.GetType());
        else
            info.AddValue("Value", value);
        info.AddValue("Name", name);
    }
}

[Serializable]
public class FloatAlarmingVariable : FloatVariable
{
    public float FloatAlarmingVariableValueBase;

    public override float value
    {
        get { return FloatAlarmingVariableValueBase; }
        set { FloatAlarmingVariableValueBase = value; }
    }

    public FloatAlarmingVariable() {}
    protected FloatAlarmingVariable(SerializationInfo info, StreamingContext context) : base(info, context) {}
}

[Serializable]
public abstract class Upgradableproperty : ISerializable
{
    [NonSerialized] public string name;
    public float currentValue;
    public int UpgradeStep;
    // Only for fixtures: written as "Step" instead of the Int32 when UseValueOverrides is on.
    [NonSerialized] public object stepOverride;

    protected Upgradableproperty() {}

    protected Upgradableproperty(SerializationInfo info, StreamingContext context)
    {
        name = info.GetString("Name");
        currentValue = (float)info.GetDouble("Value");
        UpgradeStep = info.GetInt32("Step");
    }

    public virtual void GetObjectData(SerializationInfo info, StreamingContext context)
    {
        info.AddValue("Name", name);
        info.AddValue("Value", currentValue);
        if (FixtureOptions.UseValueOverrides && stepOverride != null)
            info.AddValue("Step", stepOverride, stepOverride.GetType());
        else
            info.AddValue("Step", UpgradeStep);
    }
}

[Serializable] public class AirSupport : Upgradableproperty
{
    public AirSupport() {}
    protected AirSupport(SerializationInfo i, StreamingContext c) : base(i, c) {}
}
[Serializable] public class BoosterPower : Upgradableproperty
{
    public BoosterPower() {}
    protected BoosterPower(SerializationInfo i, StreamingContext c) : base(i, c) {}
}
[Serializable] public class BoosterTank : Upgradableproperty
{
    public BoosterTank() {}
    protected BoosterTank(SerializationInfo i, StreamingContext c) : base(i, c) {}
}
[Serializable] public class LaunchPad : Upgradableproperty
{
    public LaunchPad() {}
    protected LaunchPad(SerializationInfo i, StreamingContext c) : base(i, c) {}
}

[Serializable]
public abstract class PropBase : ISerializable
{
    [NonSerialized] public string name;
    public bool seen;

    protected PropBase() {}

    // The game's own constructor takes only "Name"; this tool also reads "seen" so that a
    // read-back can be compared field by field.
    protected PropBase(SerializationInfo info, StreamingContext context)
    {
        seen = info.GetBoolean("seen");
        name = info.GetString("Name");
    }

    public virtual void GetObjectData(SerializationInfo info, StreamingContext context)
    {
        info.AddValue("seen", seen);
        info.AddValue("Name", name);
    }
}

[Serializable] public class BoosterSkin : PropBase
{
    public BoosterSkin() {}
    protected BoosterSkin(SerializationInfo i, StreamingContext c) : base(i, c) {}
}
[Serializable] public class RocketSkin : PropBase
{
    public RocketSkin() {}
    protected RocketSkin(SerializationInfo i, StreamingContext c) : base(i, c) {}
}
[Serializable] public class LaunchpadTheme : PropBase
{
    public LaunchpadTheme() {}
    protected LaunchpadTheme(SerializationInfo i, StreamingContext c) : base(i, c) {}
}
[Serializable] public class ParkTheme : PropBase
{
    public ParkTheme() {}
    protected ParkTheme(SerializationInfo i, StreamingContext c) : base(i, c) {}
}

[Serializable]
public class SoundOptions : ISerializable
{
    public float SFXMultiplier = 0.5f;
    public float MusicMultiplier = 0.5f;
    public bool isSFXMute;
    public bool isMusicMute;

    public SoundOptions() {}

    protected SoundOptions(SerializationInfo info, StreamingContext context)
    {
        SFXMultiplier = (float)info.GetDouble("SFXMultiplier");
        MusicMultiplier = (float)info.GetDouble("MusicMultiplier");
        isSFXMute = info.GetBoolean("isSFXMute");
        isMusicMute = info.GetBoolean("isMusicMute");
    }

    public virtual void GetObjectData(SerializationInfo info, StreamingContext context)
    {
        info.AddValue("SFXMultiplier", SFXMultiplier);
        info.AddValue("MusicMultiplier", MusicMultiplier);
        info.AddValue("isSFXMute", isSFXMute);
        info.AddValue("isMusicMute", isMusicMute);
    }
}

// Encoded field by field; the field order is the member order of the stream.
[Serializable]
public class SaveObject
{
    public List<FloatVariable> _Data_Base = new List<FloatVariable>();
    public List<FloatVariable> _Data_Idle = new List<FloatVariable>();
    public List<FloatAlarmingVariable> _Data_Realtime = new List<FloatAlarmingVariable>();
    public List<Upgradableproperty> _Data_Attributes = new List<Upgradableproperty>();
    public List<PropBase> _Data_Props = new List<PropBase>();
    public List<PropBase> _Data_SelectedProps = new List<PropBase>();
    public List<PropBase> _Data_EarnedProps = new List<PropBase>();
    public SoundOptions sOptions;
}
