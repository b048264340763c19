-- Drives Ardour headless (ardour7-lua) on a running JACK server, with everything
-- coming from the environment:
--   DOVREL_STEP     create: new session, one stereo track with a tone generator
--                           (Ardour's SinGen) before the plug-in, read every listed
--                           parameter (each must still hold its default), measure the
--                           track's output with each parameter set alone and at its
--                           default again, then set each, save, close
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
--   DOVREL_MEASURE_MS  (create) how long the output is measured at each setting
-- Prints "initial <id> <v>", "set <id> <v>", "read <id> <v>" and "automated <id> <v>"
-- lines for the test to check, and from create "output <id> <peak dB at the default>
-- <peak dB at the value set> <latency at the default> <latency at the value set>".

local step = os.getenv ("DOVREL_STEP")
local format = os.getenv ("DOVREL_FORMAT")
local plugin = os.getenv ("DOVREL_PLUGIN")
local settle = tonumber (os.getenv ("DOVREL_SETTLE_MS")) * 1000
local measure_ms = tonumber (os.getenv ("DOVREL_MEASURE_MS") or "0")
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

-- Waits until the engine has processed `samples` more, 30 s at most. An engine that
-- JACK has dropped ("JACK server has been closed") runs no more: that ends the wait at
-- once, and the test tries the step again.
local function wait_for_samples (samples, already_waited)
	local from = AudioEngine:processed_samples ()
	local waited = already_waited
	while AudioEngine:processed_samples () < from + samples do
		if not AudioEngine:running () then fail ("the engine stopped") end
		if waited > 30000000 then
			fail (string.format ("the engine ran %d samples in 30 s", AudioEngine:processed_samples () - from))
		end
		ARDOUR.LuaAPI.usleep (20000)
		waited = waited + 20000
	end
end

-- Waits the settle time and, beyond it, until the engine has run a few more process
-- cycles: an LV2 port set reaches the plug-in only in a cycle, and on a slow or
-- loaded machine 300 ms may pass without one.
local function run_cycles ()
	ARDOUR.LuaAPI.usleep (settle)
	wait_for_samples (8 * 256, settle)
end

if not AudioEngine:set_backend ("JACK", "", "") then fail ("no JACK backend") end
if AudioEngine:start (false) ~= 0 then fail ("JACK did not start") end

-- The generator that feeds the plug-in a steady tone: 1 kHz at -18 dBFS, which lies
-- above the mid band's upper threshold, so that the dynamics act on it.
local generator = "SinGen"

local function track ()
	local route = Session:route_by_name ("Track")
	if route:isnil () then fail ("no track") end
	return route
end

-- The plug-in under test: the track's plug-in that is not the generator.
local function our_plugin ()
	local route = track ()
	local i = 0
	while true do
		local proc = route:nth_plugin (i)
		if proc:isnil () then fail ("no plug-in on the track") end
		if proc:name () ~= generator then return proc end
		i = i + 1
	end
end

local function control_named (wanted)
	local automatable = our_plugin ():to_automatable ()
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

-- Lets the engine run the given time, counted in processed samples (so that a
-- loaded machine that runs late is waited for).
local function run_for (ms)
	wait_for_samples (Session:nominal_sample_rate () * ms / 1000, 0)
end

-- How long the dynamics take to reach their steady level after a change, with the
-- margin of a few times over.
local output_settle_ms = 700

-- The track's output once settled: the highest peak of its first channel
-- over the measuring time (after the plug-in, in dB), and the latency the plug-in
-- reports to Ardour for what it runs.
local function measure_output ()
	local meter = track ():peak_meter ()
	run_for (output_settle_ms)
	meter:reset_max ()
	run_for (measure_ms)
	return meter:meter_level (0, ARDOUR.MeterType.MeterMaxPeak), our_plugin ():to_insert ():signal_latency ()
end

-- For each listed parameter alone: the output at its default, and with the value set
-- (then the default again, so that the next one starts from the defaults).
local function measure_each ()
	local level, latency = measure_output ()
	for i = 1, #ids do
		local ac = control (i)
		local default = ac:get_value ()
		ac:set_value (value (i), PBD.GroupControlDisposition.NoGroup)
		local level_set, latency_set = measure_output ()
		print (string.format ("output %s %.4f %.4f %d %d", ids[i], level, level_set, latency, latency_set))
		ac:set_value (default, PBD.GroupControlDisposition.NoGroup)
		level, latency = measure_output ()
	end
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
	local tone = ARDOUR.LuaAPI.new_luaproc (Session, generator)
	if tone:isnil () then fail ("Ardour has no " .. generator) end
	tracks:front ():add_processor_by_index (tone, 0, nil, true)
	local kind = format == "VST3" and ARDOUR.PluginType.VST3 or ARDOUR.PluginType.LV2
	local proc = ARDOUR.LuaAPI.new_plugin (Session, plugin, kind, "")
	if proc:isnil () then fail ("Ardour does not find the " .. format .. " " .. plugin) end
	tracks:front ():add_processor_by_index (proc, 1, nil, true)
	run_cycles ()

	-- Every default is read before any value is set, so that no set can hide
	-- another parameter's wrong default.
	read_all ("initial")
	measure_each ()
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
