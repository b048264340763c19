-- Drives Ardour headless (ardour7-lua) on a running JACK server, with everything
-- coming from the environment:
--   DOVREL_STEP     create: new session, one stereo track with the plug-in, read every
--                           listed parameter (each must still hold its default),
--                           then set each, save, close
--                   reload: open that session again, read every listed parameter and
--                           save (so that the plug-in's restored state is written anew)
--                   automate: open it again, give the first listed parameter an
--                           automation lane that holds its value, play it, read and save
--                   legacy: open a session saved by the LV2 whose parameters were
--                           patch properties (DOVREL_SESSION_NAME), read every listed
--                           parameter and save
--   DOVREL_FORMAT   LV2 or VST3;  DOVREL_PLUGIN  the LV2 URI or the VST3 name
--   DOVREL_PARAMS   the parameters' IDs, separated by blanks, and in the same order
--   DOVREL_NAMES    their names, which Ardour shows (blanks as _), and
--   DOVREL_VALUES   the values to set (not needed by reload and legacy)
--   DOVREL_SETTLE_MS  how long the engine runs before the reads and between the
--                   sets and the save
--   DOVREL_SESSION  the session folder
-- Prints "initial <id> <v>", "set <id> <v>", "read <id> <v>" and "automated <id> <v>"
-- lines for the test to check.

local step = os.getenv ("DOVREL_STEP")
local format = os.getenv ("DOVREL_FORMAT")
local plugin = os.getenv ("DOVREL_PLUGIN")
local settle = tonumber (os.getenv ("DOVREL_SETTLE_MS")) * 1000
local session = os.getenv ("DOVREL_SESSION")

local function words (text)
	local list = {}
	for each in string.gmatch (text or "", "%S+") do list[#list + 1] = each end
	return list
end

local ids = words (os.getenv ("DOVREL_PARAMS"))
local names = words (os.getenv ("DOVREL_NAMES"))
local values = words (os.getenv ("DOVREL_VALUES"))

local function fail (why) print ("error " .. why); os.exit (1) end

-- Waits the settle time and, beyond it, until the engine has run a few more process
-- cycles: an LV2 port set reaches the plug-in only in a cycle, and on a slow or
-- loaded machine 300 ms may pass without one. Gives up after 30 s.
local function run_cycles ()
	local from = AudioEngine:processed_samples ()
	ARDOUR.LuaAPI.usleep (settle)
	local waited = settle
	while AudioEngine:processed_samples () < from + 8 * 256 do
		if waited > 30000000 then
			fail (string.format ("the engine ran %d samples in 30 s (running: %s)",
			                     AudioEngine:processed_samples () - from, tostring (AudioEngine:running ())))
		end
		ARDOUR.LuaAPI.usleep (50000)
		waited = waited + 50000
	end
end

if not AudioEngine:set_backend ("JACK", "", "") then fail ("no JACK backend") end
if AudioEngine:start (false) ~= 0 then fail ("JACK did not start") end

local function control_named (wanted)
	local route = Session:route_by_name ("Track")
	if route:isnil () then fail ("no track") end
	local proc = route:nth_plugin (0)
	if proc:isnil () then fail ("no plug-in on the track") end
	local automatable = proc:to_automatable ()
	for p in automatable:all_automatable_params ():iter () do
		local ac = automatable:automation_control (p, false)
		if not ac:isnil () then
			local n = ac:name ()
			-- Plug-in automation (type 7), by name: the LV2's control ports and the
			-- VST3's parameters alike.
			if p:type () == 7 and n == wanted then
				return ac
			end
		end
	end
	fail ("no control named " .. wanted)
end

-- The control of the i-th listed parameter.
local function control (i) return control_named ((names[i]:gsub ("_", " "))) end

local function value (i)
	local v = tonumber (values[i])
	if v == nil then fail ("no value to set for " .. ids[i]) end
	return v
end

local function read_all (label)
	for i = 1, #ids do
		print (string.format ("%s %s %.6f", label, ids[i], control (i):get_value ()))
	end
end

if #ids == 0 or #names ~= #ids then fail ("DOVREL_PARAMS and DOVREL_NAMES must list the same parameters") end

if step == "create" then
	if create_session (session, "roundtrip", 48000) == nil then fail ("cannot create the session") end
	local tracks = Session:new_audio_track (2, 2, nil, 1, "Track", ARDOUR.PresentationInfo.max_order,
	                                        ARDOUR.TrackMode.Normal, true)
	if tracks:empty () then fail ("cannot add a track") end
	local kind = format == "VST3" and ARDOUR.PluginType.VST3 or ARDOUR.PluginType.LV2
	local proc = ARDOUR.LuaAPI.new_plugin (Session, plugin, kind, "")
	if proc:isnil () then fail ("Ardour does not find the " .. format .. " " .. plugin) end
	tracks:front ():add_processor_by_index (proc, 0, nil, true)
	run_cycles ()

	-- Every default is read before any value is set, so that no set can hide
	-- another parameter's wrong default.
	read_all ("initial")
	for i = 1, #ids do
		local ac = control (i)
		ac:set_value (value (i), PBD.GroupControlDisposition.NoGroup)
		print (string.format ("set %s %.6f", ids[i], ac:get_value ()))
	end
	run_cycles ()
	Session:save_state ("", false, false, false, false, false)
	close_session ()
elseif step == "reload" then
	if load_session (session, "roundtrip") == nil then fail ("cannot load the session") end
	run_cycles ()
	read_all ("read")
	Session:save_state ("", false, false, false, false, false)
	close_session ()
elseif step == "automate" then
	-- An automation lane that holds the value, played back from the start.
	if load_session (session, "roundtrip") == nil then fail ("cannot load the session") end
	run_cycles ()
	local ac = control (1)
	local al = ac:alist ()
	if al:isnil () then fail ("no automation list for " .. ids[1]) end
	local rate = Session:nominal_sample_rate ()
	al:add (Temporal.timepos_t (0), value (1), false, true)
	al:add (Temporal.timepos_t (rate * 600), value (1), false, true)
	ac:set_automation_state (ARDOUR.AutoState.Play)
	Session:request_locate (0, false, ARDOUR.LocateTransportDisposition.MustRoll, ARDOUR.TransportRequestSource.TRS_UI)
	local waited = 0
	while not Session:transport_rolling () do
		if waited > 10000000 then fail ("the transport does not roll") end
		ARDOUR.LuaAPI.usleep (50000)
		waited = waited + 50000
	end
	run_cycles ()
	print (string.format ("automated %s %.6f", ids[1], ac:get_value ()))
	Session:save_state ("", false, false, false, false, false)
	Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
	close_session ()
elseif step == "legacy" then
	if load_session (session, os.getenv ("DOVREL_SESSION_NAME")) == nil then fail ("cannot load the session") end
	run_cycles ()
	read_all ("read")
	Session:save_state ("", false, false, false, false, false)
	close_session ()
else
	fail ("DOVREL_STEP must be create, reload, automate or legacy")
end
AudioEngine:stop (false)
