// Reference side of the save-file codec, run with the runtime's own BinaryFormatter.
//
//   nrbftool.exe fixtures DIR   writes every reference graph as DIR/NAME.dat plus DIR/NAME.json
//                               (the values a reader must find, see WriteJson)
//   nrbftool.exe read FILE      reads a save file written by the game and prints its values as
//                               the same JSON
//   nrbftool.exe bench N        serialises and deserialises the default player's graph N times
//                               in-process and prints the time per operation
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

// Maps the library name the game's C++ writer records onto this assembly.
sealed class GameLibraryBinder : SerializationBinder
{
    public const string GameLibrary = "Booster, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

    public override Type BindToType(string assemblyName, string typeName)
    {
        Assembly own = typeof(SaveObject).Assembly;
        if (assemblyName == GameLibrary)
            return own.GetType(typeName, true);
        if (typeName.Contains(GameLibrary))
            return Type.GetType(typeName.Replace(GameLibrary, own.FullName), true);
        return null;
    }
}

static class NrbfTool
{
    static int Main(string[] args)
    {
        if (args.Length == 2 && args[0] == "fixtures") return WriteFixtures(args[1]);
        if (args.Length == 2 && args[0] == "read") return ReadBack(args[1]);
        if (args.Length == 2 && args[0] == "bench") return Bench(int.Parse(args[1], CultureInfo.InvariantCulture));
        Console.Error.WriteLine("usage: nrbftool.exe fixtures DIR | read FILE | bench N");
        return 2;
    }

    // ---- graphs ---------------------------------------------------------------------------

    static T Var<T>(string name, float v) where T : FloatVariable, new()
    {
        T x = new T();
        x.name = name;
        x.value = v;
        return x;
    }

    static T Attr<T>(string name, float v, int step) where T : Upgradableproperty, new()
    {
        T x = new T();
        x.name = name;
        x.currentValue = v;
        x.UpgradeStep = step;
        return x;
    }

    static T Prop<T>(string name, bool seen) where T : PropBase, new()
    {
        T x = new T();
        x.name = name;
        x.seen = seen;
        return x;
    }

    // A player some way into the game: every list is filled the way the game fills it, with
    // List.Add, so each _items array carries the list's spare capacity as nulls.
    public static SaveObject DefaultPlayer()
    {
        SaveObject s = new SaveObject();
        s._Data_Base.Add(Var<FloatVariable>("ID_MaxSpeed", 120f));
        s._Data_Base.Add(Var<FloatVariable>("ID_BaseBoostPower", 10f));
        s._Data_Base.Add(Var<FloatVariable>("ID_BaseTankMax", 3f));
        s._Data_Base.Add(Var<FloatVariable>("ID_PullBackDistance", 1000f));
        s._Data_Idle.Add(Var<FloatVariable>("Idle_TotalPoints", 1234.5f));
        s._Data_Idle.Add(Var<FloatAlarmingVariable>("Idle_LastReachedDistance", 456.25f));
        s._Data_Idle.Add(Var<FloatVariable>("Idle_NextTargetDistance", 500f));
        s._Data_Idle.Add(Var<FloatAlarmingVariable>("Idle_MaxVelocity", 88.125f));
        string[] realtime = { "CurrentDistance", "CurrentBoostPower", "CurrentPickedUp", "CurrentTankLoad",
                              "CurrentVelocity", "CurrentTankMax", "CurrentAlt" };
        for (int i = 0; i < realtime.Length; i++)
            s._Data_Realtime.Add(Var<FloatAlarmingVariable>(realtime[i], i * 0.1f));
        s._Data_Attributes.Add(Attr<AirSupport>("AirSupport", 1.2f, 3));
        s._Data_Attributes.Add(Attr<BoosterPower>("BoosterPower", 14.5f, 5));
        s._Data_Attributes.Add(Attr<BoosterTank>("BoosterTank", 4f, 2));
        s._Data_Attributes.Add(Attr<LaunchPad>("BoosterLaunchPad", 1.5f, 1));
        string[] looks = { "Default", "Flame", "Chrome", "Candy", "Neon" };
        var boosters = new List<PropBase>();
        var rockets = new List<PropBase>();
        var pads = new List<PropBase>();
        var parks = new List<PropBase>();
        for (int i = 0; i < looks.Length; i++)
        {
            boosters.Add(Prop<BoosterSkin>("BoosterSkin_" + looks[i], i < 2));
            rockets.Add(Prop<RocketSkin>("RocketSkin_" + looks[i], i < 1));
            pads.Add(Prop<LaunchpadTheme>("LaunchpadTheme_" + looks[i], i < 3));
            parks.Add(Prop<ParkTheme>("ParkTheme_" + looks[i], i < 1));
        }
        s._Data_Props.AddRange(boosters);
        s._Data_Props.AddRange(rockets);
        s._Data_Props.AddRange(pads);
        s._Data_Props.AddRange(parks);
        s._Data_SelectedProps.Add(rockets[0]);
        s._Data_SelectedProps.Add(boosters[1]);
        s._Data_SelectedProps.Add(parks[0]);
        s._Data_EarnedProps.Add(rockets[0]);
        s._Data_EarnedProps.Add(boosters[0]);
        s._Data_EarnedProps.Add(parks[0]);
        s._Data_EarnedProps.Add(boosters[1]);
        s._Data_EarnedProps.Add(pads[2]);
        s.sOptions = new SoundOptions { SFXMultiplier = 0.8f, MusicMultiplier = 0.35f, isSFXMute = false, isMusicMute = true };
        return s;
    }

    // One prop in the catalogue, the selected and the earned list; one variable in two lists.
    static SaveObject SharedProps()
    {
        SaveObject s = new SaveObject();
        var shared = Var<FloatAlarmingVariable>("Idle_MaxVelocity", 42f);
        s._Data_Base.Add(shared);
        s._Data_Idle.Add(shared);
        s._Data_Realtime.Add(shared);
        var skin = Prop<RocketSkin>("RocketSkin_Default", true);
        var park = Prop<ParkTheme>("ParkTheme_Default", false);
        s._Data_Props.Add(skin);
        s._Data_Props.Add(park);
        s._Data_SelectedProps.Add(skin);
        s._Data_EarnedProps.Add(park);
        s._Data_EarnedProps.Add(skin);
        s._Data_EarnedProps.Add(skin);
        s.sOptions = new SoundOptions();
        return s;
    }

    // Fresh lists: the runtime lets empty lists of one element type share one empty array.
    static SaveObject EmptyLists()
    {
        SaveObject s = new SaveObject();
        s.sOptions = new SoundOptions { SFXMultiplier = 0f, MusicMultiplier = 1f, isSFXMute = true, isMusicMute = false };
        return s;
    }

    // Explicit capacities and null entries inside the counted part, no sound options.
    static SaveObject NullsAndPadding()
    {
        SaveObject s = new SaveObject();
        s._Data_Base = new List<FloatVariable>(37);
        s._Data_Base.Add(Var<FloatVariable>("A", 1f));
        s._Data_Base.Add(null);
        s._Data_Base.Add(Var<FloatVariable>("B", -2f));
        s._Data_Idle = new List<FloatVariable>(300);
        s._Data_Idle.Add(Var<FloatVariable>("Idle_TotalPoints", 7f));
        s._Data_Attributes.Add(null);
        s._Data_Attributes.Add(null);
        s._Data_Attributes.Add(Attr<BoosterTank>("BoosterTank", 2f, 1));
        s._Data_Props = new List<PropBase>(1);
        s._Data_Props.Add(Prop<LaunchpadTheme>("LaunchpadTheme_Wood", true));
        s.sOptions = null;
        return s;
    }

    // Numbers written with other primitive types than Single and Int32.
    static SaveObject MixedNumbers()
    {
        SaveObject s = new SaveObject();
        object[] values = { (byte)7, (sbyte)-8, (short)-300, (ushort)60000, 123456, (uint)4000000000,
                            -5000000000L, 18000000000000000000UL, 2.5, 0.1, 1e300, -0.0, 12.375m, 1.5f };
        for (int i = 0; i < values.Length; i++)
        {
            var v = Var<FloatVariable>("N" + i.ToString(CultureInfo.InvariantCulture),
                                       (float)Convert.ToDouble(values[i], CultureInfo.InvariantCulture));
            v.valueOverride = values[i];
            s._Data_Idle.Add(v);
        }
        object[] steps = { 7L, (short)3, (byte)2, (uint)9 };
        for (int i = 0; i < steps.Length; i++)
        {
            var a = Attr<BoosterPower>("P" + i.ToString(CultureInfo.InvariantCulture), 1f + i,
                                       Convert.ToInt32(steps[i], CultureInfo.InvariantCulture));
            a.stepOverride = steps[i];
            s._Data_Attributes.Add(a);
        }
        s.sOptions = new SoundOptions();
        return s;
    }

    // Names that need more than one byte of length prefix, and characters outside ASCII.
    static SaveObject LongNames()
    {
        SaveObject s = new SaveObject();
        s._Data_Idle.Add(Var<FloatVariable>(new string('x', 300), 3f));
        s._Data_Idle.Add(Var<FloatVariable>("Geschwindigkeit_\u00fc\u00df_\u65e5\u672c_\U0001F680", 4f));
        s._Data_Idle.Add(Var<FloatVariable>("", 5f));
        s._Data_Props.Add(Prop<BoosterSkin>(new string('\u00e9', 9000), false));
        s.sOptions = new SoundOptions();
        return s;
    }

    // ---- output ---------------------------------------------------------------------------

    static string F(float f)
    {
        if (float.IsNaN(f)) return "\"NaN\"";
        if (float.IsPositiveInfinity(f)) return "\"Infinity\"";
        if (float.IsNegativeInfinity(f)) return "\"-Infinity\"";
        if (f == 0 && 1.0f / f < 0) return "-0.0";  // the runtime's own formatting drops the sign
        return f.ToString("R", CultureInfo.InvariantCulture);
    }

    static string S(string s)
    {
        if (s == null) return "null";
        var b = new StringBuilder("\"");
        foreach (char c in s)
        {
            if (c == '"' || c == '\\') b.Append('\\').Append(c);
            else if (c < 0x20) b.Append("\\u").Append(((int)c).ToString("x4"));
            else b.Append(c);
        }
        return b.Append('"').ToString();
    }

    // The values of a graph as JSON: for each of the seven lists its counted entries (null or an
    // object with "ref", the identity of the asset inside this graph, its "class" and fields),
    // and "sOptions".
    static string ToJson(SaveObject s)
    {
        var seen = new List<object>();
        var b = new StringBuilder("{\n  \"lists\": {\n");
        var lists = new KeyValuePair<string, System.Collections.IList>[] {
            new KeyValuePair<string, System.Collections.IList>("_Data_Base", s._Data_Base),
            new KeyValuePair<string, System.Collections.IList>("_Data_Idle", s._Data_Idle),
            new KeyValuePair<string, System.Collections.IList>("_Data_Realtime", s._Data_Realtime),
            new KeyValuePair<string, System.Collections.IList>("_Data_Attributes", s._Data_Attributes),
            new KeyValuePair<string, System.Collections.IList>("_Data_Props", s._Data_Props),
            new KeyValuePair<string, System.Collections.IList>("_Data_SelectedProps", s._Data_SelectedProps),
            new KeyValuePair<string, System.Collections.IList>("_Data_EarnedProps", s._Data_EarnedProps) };
        for (int l = 0; l < lists.Length; l++)
        {
            b.Append("    ").Append(S(lists[l].Key)).Append(": [");
            var list = lists[l].Value;
            for (int i = 0; i < (list == null ? 0 : list.Count); i++)
            {
                object o = list[i];
                b.Append(i == 0 ? "\n      " : ",\n      ");
                if (o == null) { b.Append("null"); continue; }
                int id = seen.FindIndex(x => ReferenceEquals(x, o));
                if (id < 0) { id = seen.Count; seen.Add(o); }
                b.Append("{\"ref\": ").Append(id).Append(", \"class\": ").Append(S(o.GetType().Name));
                if (o is FloatVariable)
                {
                    var v = (FloatVariable)o;
                    b.Append(", \"name\": ").Append(S(v.name)).Append(", \"value\": ").Append(F(v.value));
                }
                else if (o is Upgradableproperty)
                {
                    var a = (Upgradableproperty)o;
                    b.Append(", \"name\": ").Append(S(a.name)).Append(", \"value\": ").Append(F(a.currentValue))
                     .Append(", \"step\": ").Append(a.UpgradeStep);
                }
                else if (o is PropBase)
                {
                    var p = (PropBase)o;
                    b.Append(", \"name\": ").Append(S(p.name)).Append(", \"seen\": ").Append(p.seen ? "true" : "false");
                }
                b.Append('}');
            }
            b.Append(list != null && list.Count > 0 ? "\n    ]" : "]").Append(l + 1 < lists.Length ? ",\n" : "\n");
        }
        b.Append("  },\n  \"sOptions\": ");
        if (s.sOptions == null) b.Append("null");
        else
            b.Append("{\"SFXMultiplier\": ").Append(F(s.sOptions.SFXMultiplier))
             .Append(", \"MusicMultiplier\": ").Append(F(s.sOptions.MusicMultiplier))
             .Append(", \"isSFXMute\": ").Append(s.sOptions.isSFXMute ? "true" : "false")
             .Append(", \"isMusicMute\": ").Append(s.sOptions.isMusicMute ? "true" : "false").Append('}');
        return b.Append("\n}\n").ToString();
    }

    static byte[] Serialize(object graph, FormatterTypeStyle style)
    {
        var f = new BinaryFormatter();
        f.TypeFormat = style;
        using (var m = new MemoryStream())
        {
            f.Serialize(m, graph);
            return m.ToArray();
        }
    }

    static void Fixture(string dir, string name, SaveObject s, FormatterTypeStyle style = FormatterTypeStyle.TypesAlways)
    {
        File.WriteAllBytes(Path.Combine(dir, name + ".dat"), Serialize(s, style));
        File.WriteAllText(Path.Combine(dir, name + ".json"), ToJson(s));
    }

    // Boxed primitives of every kind, the three single-array records and runs of nulls, for the
    // generic reader; its expected values are spelt out in the reader's test.
    static object[] MiscRecords()
    {
        var items = new object[] {
            true, (byte)200, 'A', '\u00e9', '\u20ac', 79228162514264337593543950335m, -1.25m, 1.5, (short)-2, -3,
            -4L, (sbyte)-5, 6.5f, TimeSpan.FromSeconds(90), new DateTime(2020, 1, 2, 3, 4, 5, DateTimeKind.Utc),
            (ushort)7, (uint)8, (ulong)9, "text", null, null, null, null, null, null,
            new int[] { 1, -2, 3 }, new string[] { "a", null, "b", "a" }, new double[] { 0.5 }, new object[0],
            null };
        var big = new object[items.Length + 300];
        Array.Copy(items, big, items.Length);
        big[big.Length - 1] = "last";
        return big;
    }

    static int WriteFixtures(string dir)
    {
        Directory.CreateDirectory(dir);
        Fixture(dir, "default_player", DefaultPlayer());
        Fixture(dir, "shared_props", SharedProps());
        Fixture(dir, "empty_lists", EmptyLists());
        Fixture(dir, "nulls_and_padding", NullsAndPadding());
        FixtureOptions.UseValueOverrides = true;
        Fixture(dir, "mixed_numbers", MixedNumbers());
        FixtureOptions.UseValueOverrides = false;
        Fixture(dir, "long_names", LongNames());
        Fixture(dir, "types_when_needed", DefaultPlayer(), FormatterTypeStyle.TypesWhenNeeded);

        // The game's old in-place write: a shorter stream over a longer one leaves the longer
        // one's tail after the end-of-message record.
        byte[] longer = Serialize(DefaultPlayer(), FormatterTypeStyle.TypesAlways);
        SaveObject shorter = SharedProps();
        byte[] head = Serialize(shorter, FormatterTypeStyle.TypesAlways);
        Array.Copy(head, longer, head.Length);
        File.WriteAllBytes(Path.Combine(dir, "trailing_bytes.dat"), longer);
        File.WriteAllText(Path.Combine(dir, "trailing_bytes.json"), ToJson(shorter));

        File.WriteAllBytes(Path.Combine(dir, "misc_records.dat"), Serialize(MiscRecords(), FormatterTypeStyle.TypesAlways));
        return 0;
    }

    static int ReadBack(string file)
    {
        var f = new BinaryFormatter();
        f.Binder = new GameLibraryBinder();
        object root;
        using (var stream = File.OpenRead(file))
            root = f.Deserialize(stream);
        var save = root as SaveObject;
        if (save == null)
        {
            Console.Error.WriteLine("root is " + (root == null ? "null" : root.GetType().FullName));
            return 1;
        }
        // UTF-8 whatever the locale, so names outside ASCII come through unchanged.
        var stdout = new StreamWriter(Console.OpenStandardOutput(), new UTF8Encoding(false));
        stdout.Write(ToJson(save));
        stdout.Flush();
        return 0;
    }

    static int Bench(int n)
    {
        SaveObject s = DefaultPlayer();
        var f = new BinaryFormatter();
        byte[] bytes = Serialize(s, FormatterTypeStyle.TypesAlways);
        string path = Path.Combine(Path.GetTempPath(), "nrbf_bench_" + Process.GetCurrentProcess().Id + ".dat");
        for (int i = 0; i < Math.Max(10, n / 10); i++)  // warm up the JIT and the type caches
        {
            f.Deserialize(new MemoryStream(Serialize(s, FormatterTypeStyle.TypesAlways)));
        }

        var w = Stopwatch.StartNew();
        for (int i = 0; i < n; i++)
        {
            using (var m = new MemoryStream()) f.Serialize(m, s);
        }
        double ser = w.Elapsed.TotalMilliseconds * 1000.0 / n;

        w.Restart();
        for (int i = 0; i < n; i++)
        {
            using (var m = new MemoryStream(bytes)) f.Deserialize(m);
        }
        double des = w.Elapsed.TotalMilliseconds * 1000.0 / n;

        // The file variant does what the game's own save does (open, write, flush to disk, close)
        // and its load (open, read, decode, close).
        w.Restart();
        for (int i = 0; i < n; i++)
        {
            using (var fs = new FileStream(path, FileMode.OpenOrCreate, FileAccess.Write))
            {
                f.Serialize(fs, s);
                fs.Flush(true);
            }
        }
        double serFile = w.Elapsed.TotalMilliseconds * 1000.0 / n;

        w.Restart();
        for (int i = 0; i < n; i++)
        {
            using (var fs = File.OpenRead(path)) f.Deserialize(fs);
        }
        double desFile = w.Elapsed.TotalMilliseconds * 1000.0 / n;
        File.Delete(path);

        Console.WriteLine(string.Format(CultureInfo.InvariantCulture,
            "dotnet_serialize_memory_us {0:F2}\ndotnet_deserialize_memory_us {1:F2}\n" +
            "dotnet_serialize_file_fsync_us {2:F2}\ndotnet_deserialize_file_us {3:F2}\nstream_bytes {4}",
            ser, des, serFile, desFile, bytes.Length));
        return 0;
    }
}
