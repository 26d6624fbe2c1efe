// The keys a generator spells out, and the ones it may.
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
