// The keys and names a generator spells out, and the ones it may.
void f()
{
    project->first(ProKey("TARGET"));
    project->first(key("TARGET_x.y"));
    const ProKey name("_PRO_FILE_");
    project->first(key(Var::TARGET));
    project->first(ProKey("NOT_NAMED"));
    project->first(keys.key("TARGET"));
    // project->first(ProKey("TARGET"));
    project->first(key(name, ".path"));
}

void g()
{
    project->first(key(entry.toZString(), ".path"));
    project->first(keys.key(".path"));
    project->first(key(entry, Var::Member::path));
    project->first(key(entry, ".unnamed"));
}

void h()
{
    // The names reach ProKey through the loop variable, so no quoted name stands inside the ProKey
    // call itself.
    static const char *const variables[] = { "TARGET", "NOT_NAMED", "_PRO_FILE_" };
    for (const char *variable : variables)
        project->values(ProKey(variable));
    // The double quote in '"' is a character literal and opens no string; the quoted word that
    // follows is comment text.
    const bool quote = c == '"' || c == '\''; // "TARGET" in a comment
    // The quoted word between the operands is a comment, so member becomes ".pathNOT_NAMED".
    const ZString member = ZString(".path") + /* "TARGET" */ "NOT_NAMED";
    xml << xmlAttribute("TARGET", config.target) << boolElement("TARGET", config.target);
    levels << ProString("PROJECT") << ProString("TARGET");
    levels << ProString("TARGET_x.y");
}
